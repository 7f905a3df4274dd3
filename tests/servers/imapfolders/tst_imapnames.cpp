#include "TestMain.h"

#include "platform/WindowMessages.h"
#include "servers/imap/ImapNames.h"

#include <QTest>

using namespace ondrel;

class TestImapNames : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("plain") << QStringLiteral("Drafts") << QByteArray("Drafts");
        QTest::newRow("blanks and quotes") << QStringLiteral("My \"old\" mail") << QByteArray("My \"old\" mail");
        QTest::newRow("ampersand") << QStringLiteral("Tom & Jerry") << QByteArray("Tom &- Jerry");
        QTest::newRow("latin") << QStringLiteral("Entwürfe") << QByteArray("Entw&APw-rfe");
        QTest::newRow("two runs") << QStringLiteral("é-à") << QByteArray("&AOk--&AOA-");
        QTest::newRow("cjk path") << QStringLiteral("~peter/mail/台北/日本語")
                                  << QByteArray("~peter/mail/&U,BTFw-/&ZeVnLIqe-");
        QTest::newRow("surrogate pair") << QStringLiteral("Mail \U0001F600") << QByteArray("Mail &2D3eAA-");
        QTest::newRow("control character") << QStringLiteral("a\tb") << QByteArray("a&AAk-b");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, wire);
        QCOMPARE(ImapNames::encode(text), wire);
        bool ok = false;
        QCOMPARE(ImapNames::decode(wire, &ok), text);
        QVERIFY(ok);
    }

    // A name the server spells in no valid modified UTF-7 is shown as well as it can be
    // and keeps the server's bytes.
    void invalidNamesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("text");
        QTest::newRow("bare ampersand") << QByteArray("A&B") << QStringLiteral("A&B");
        QTest::newRow("shift not ended") << QByteArray("x&APw") << QStringLiteral("x&APw");
        QTest::newRow("bad base64") << QByteArray("&A*w-") << QStringLiteral("&A*w-");
        QTest::newRow("bits left over") << QByteArray("&APx-") << QStringLiteral("&APx-");
        QTest::newRow("encoded ASCII") << QByteArray("&AGE-") << QStringLiteral("&AGE-");
        QTest::newRow("split run") << QByteArray("&AOk-&AOA-") << QStringLiteral("&AOk-&AOA-");
        QTest::newRow("lone surrogate") << QByteArray("&2D0-") << QStringLiteral("&2D0-");
        QTest::newRow("raw UTF-8") << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
    }
    void invalidNamesKeepTheirBytes()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QString, text);
        bool ok = true;
        QVERIFY(ImapNames::decode(wire, &ok).isEmpty());
        QVERIFY(!ok);
        const ImapName n = ImapNames::fromWire(wire);
        QCOMPARE(n.text, text);
        QCOMPARE(n.wire, wire);
        QVERIFY(!n.valid);
    }

    void commandsQuoteOrUseLiterals_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<int>("literals");
        QTest::newRow("atom-like") << QByteArray("~/mail/work") << QByteArray() << QByteArray("create \"~/mail/work\"") << 0;
        QTest::newRow("blanks") << QByteArray("With blanks") << QByteArray() << QByteArray("create \"With blanks\"") << 0;
        QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << QByteArray()
                                             << QByteArray("create \"a\\\"b\\\\c\"") << 0;
        QTest::newRow("8-bit name") << QByteArray("caf\xc3\xa9") << QByteArray()
                                    << QByteArray("create {5}\r\ncaf\xc3\xa9") << 1;
        QTest::newRow("rename, both quoted") << QByteArray("Old one") << QByteArray("New one")
                                             << QByteArray("rename \"Old one\" \"New one\"") << 0;
        QTest::newRow("rename, both literals") << QByteArray("\xe9") << QByteArray("a\r\nb")
                                               << QByteArray("rename {1}\r\n\xe9 {4}\r\na\r\nb") << 2;
        QTest::newRow("rename, literal then quoted") << QByteArray("\xe9") << QByteArray("x y")
                                                     << QByteArray("rename {1}\r\n\xe9 \"x y\"") << 1;
    }
    void commandsQuoteOrUseLiterals()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QByteArray, wire);
        QFETCH(int, literals);
        ImapCommandBuilder b;
        if (second.isEmpty())
            b.atom("create ").name(first);
        else
            b.atom("rename ").name(first).atom(" ").name(second);
        QCOMPARE(b.wireText(), wire);
        const TaggedCommand cmd = b.command();
        QCOMPARE(cmd.literals.size(), literals);
        // Whatever the names hold, no line break reaches a command line.
        QVERIFY(!cmd.text.contains('\r') && !cmd.text.contains('\n'));
        for (const auto &l : cmd.literals)
            QVERIFY(!l.after.contains('\r') && !l.after.contains('\n'));
    }

    // A name typed with a line break travels encoded, never as a line break.
    void typedNamesNeverBreakTheLine()
    {
        const QByteArray w = ImapNames::fromText(QStringLiteral("a\r\nb c")).wire;
        QCOMPARE(w, QByteArray("a&AA0ACg-b c"));
        QVERIFY(ImapNames::quotable(w));
    }

    void appendRequestsSplit_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << QStringLiteral("/tmp/x.msg") << QStringLiteral("Sent");
        QTest::newRow("blanks in both") << QStringLiteral("/tmp/my copy 1.msg") << QStringLiteral("Old mail/2024 work");
        QTest::newRow("percent signs") << QStringLiteral("/tmp/100%20 done%.msg") << QStringLiteral("50% off");
        QTest::newRow("non-ASCII folder") << QStringLiteral("/tmp/a.msg") << QStringLiteral("Entwürfe alt");
    }
    void appendRequestsSplit()
    {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        const AppendRequestParts p = parseAppendRequest(appendRequestText(file, folder));
        QVERIFY(p.valid);
        QCOMPARE(p.file, file);
        QCOMPARE(p.folder, folder);
    }
    void appendRequestsRefused()
    {
        QVERIFY(!parseAppendRequest(QStringLiteral("nofolder")).valid);
        QVERIFY(!parseAppendRequest(QStringLiteral(" Sent")).valid);
        QVERIFY(!parseAppendRequest(QStringLiteral("/tmp/x ")).valid);
    }
};
ONDREL_TEST_CLASS(TestImapNames)

#include "tst_imapnames.moc"
