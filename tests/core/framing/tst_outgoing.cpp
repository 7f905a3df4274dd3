#include "FramerRuns.h"
#include "TestMain.h"

#include "core/framing/CommandText.h"
#include "core/framing/DotStuffer.h"

#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace ondrel {
char *toString(const ImapLiteralCommand &c)
{
    return qstrdup(printable(c.first + " | " + c.second + (c.waitForContinuation ? " | wait" : " | at once")).constData());
}
} // namespace ondrel

class TestDotStuffer : public QObject {
    Q_OBJECT
private slots:
    void stuff_data();
    void stuff();
};

void TestDotStuffer::stuff_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArrayList>("received"); // the lines a receiving DotBlockFramer hands on

    QTest::newRow("empty") << QByteArray() << QByteArray(".\r\n") << QByteArrayList{};
    QTest::newRow("one line") << QByteArray("hello\r\n") << QByteArray("hello\r\n.\r\n") << QByteArrayList{"hello"};
    QTest::newRow("no line end at the end") << QByteArray("hello") << QByteArray("hello\r\n.\r\n")
                                            << QByteArrayList{"hello"};
    QTest::newRow("leading dot") << QByteArray(".hidden\r\n") << QByteArray("..hidden\r\n.\r\n")
                                 << QByteArrayList{".hidden"};
    // A body line "." must not end the data early.
    QTest::newRow("dot line") << QByteArray("a\r\n.\r\nb\r\n") << QByteArray("a\r\n..\r\nb\r\n.\r\n")
                              << QByteArrayList{"a", ".", "b"};
    QTest::newRow("dot as the first byte and last line") << QByteArray(".") << QByteArray("..\r\n.\r\n")
                                                         << QByteArrayList{"."};
    QTest::newRow("two dots") << QByteArray("..\r\n") << QByteArray("...\r\n.\r\n") << QByteArrayList{".."};
    QTest::newRow("dots inside lines untouched") << QByteArray("a.b.\r\n") << QByteArray("a.b.\r\n.\r\n")
                                                 << QByteArrayList{"a.b."};
    QTest::newRow("bare lf becomes crlf") << QByteArray("a\nb\n.c\n") << QByteArray("a\r\nb\r\n..c\r\n.\r\n")
                                          << QByteArrayList{"a", "b", ".c"};
    QTest::newRow("empty lines") << QByteArray("\n\r\n") << QByteArray("\r\n\r\n.\r\n") << QByteArrayList{"", ""};
    QTest::newRow("lone cr kept") << QByteArray("a\rb\r\n") << QByteArray("a\rb\r\n.\r\n") << QByteArrayList{"a\rb"};
    QTest::newRow("ends with cr") << QByteArray("a\r") << QByteArray("a\r\n.\r\n") << QByteArrayList{"a"};
    QTest::newRow("binary bytes") << QByteArray("\0\xff\r\n", 4) << QByteArray("\0\xff\r\n.\r\n", 7)
                                  << QByteArrayList{QByteArray("\0\xff", 2)};
}

void TestDotStuffer::stuff()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArrayList, received);

    DotStuffer s;
    QByteArray whole = s.stuff(data);
    whole += s.finish();
    QCOMPARE(whole, sent);
    // The same bytes whatever the chunks: cut at every offset, and one byte at a time.
    for (qsizetype i = 0; i <= data.size(); ++i) {
        QByteArray got = s.stuff(data.left(i));
        got += s.stuff(data.mid(i));
        got += s.finish();
        QVERIFY2(got == sent, qPrintable(QStringLiteral("cut at %1: ").arg(i) + printable(got)));
    }
    QByteArray bytewise;
    for (const char c : data)
        bytewise += s.stuff(QByteArrayView(&c, 1));
    bytewise += s.finish();
    QCOMPARE(bytewise, sent);

    // The receiving side gets the lines back.
    QByteArrayList lines;
    DotBlockFramer f;
    f.startLines([&lines](const QByteArray &l) { lines << l; });
    QByteArray in = sent;
    QCOMPARE(f.feed(in), FrameResult::Complete);
    QVERIFY(in.isEmpty());
    QCOMPARE(lines, received);
}

class TestCommandText : public QObject {
    Q_OBJECT
private slots:
    void commandText_data();
    void commandText();
    void literal_data();
    void literal();
    void announcement();
};

void TestCommandText::commandText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << QByteArray("USER joe") << true;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("8-bit and nul") << QByteArray("a\0\xe9", 3) << true;
    QTest::newRow("crlf injection") << QByteArray("joe\r\nDELE 1") << false;
    QTest::newRow("lf alone") << QByteArray("joe\nDELE 1") << false;
    QTest::newRow("cr alone") << QByteArray("joe\r") << false;
}

void TestCommandText::commandText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QCOMPARE(isCommandText(text), ok);
}

void TestCommandText::literal_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("literal");
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<bool>("literalPlus");
    QTest::addColumn<bool>("built");
    QTest::addColumn<ImapLiteralCommand>("command");

    // RFC 3501 section 7.5: the client waits for "+" before the literal's bytes.
    const QByteArray message("From: a\r\n\r\n.\r\nbody\r\n");
    QTest::newRow("append, two steps")
        << QByteArray("a5 APPEND saved (\\Seen) ") << message << QByteArray() << false << true
        << ImapLiteralCommand{"a5 APPEND saved (\\Seen) {20}\r\n", message + "\r\n", true};
    // RFC 7888: with LITERAL+ everything goes at once.
    QTest::newRow("append, literal+")
        << QByteArray("a5 APPEND saved ") << message << QByteArray() << true << true
        << ImapLiteralCommand{"a5 APPEND saved {20+}\r\n", message + "\r\n", false};
    QTest::newRow("literal in the middle")
        << QByteArray("a6 LOGIN ") << QByteArray("j\"o\\e") << QByteArray(" secret") << false << true
        << ImapLiteralCommand{"a6 LOGIN {5}\r\n", "j\"o\\e secret\r\n", true};
    QTest::newRow("empty literal") << QByteArray("a7 SEARCH TEXT ") << QByteArray() << QByteArray() << false << true
                                   << ImapLiteralCommand{"a7 SEARCH TEXT {0}\r\n", "\r\n", true};
    QTest::newRow("line break in the prefix") << QByteArray("a8 SELECT x\r\na9 DELETE ") << QByteArray("y")
                                              << QByteArray() << false << false << ImapLiteralCommand{};
    QTest::newRow("line break in the rest") << QByteArray("a8 LOGIN ") << QByteArray("joe") << QByteArray(" pw\n")
                                            << true << false << ImapLiteralCommand{};
}

void TestCommandText::literal()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, literal);
    QFETCH(QByteArray, rest);
    QFETCH(bool, literalPlus);
    QFETCH(bool, built);
    QFETCH(ImapLiteralCommand, command);
    const std::optional<ImapLiteralCommand> c = buildImapLiteralCommand(prefix, literal, rest, literalPlus);
    QCOMPARE(c.has_value(), built);
    if (c)
        QCOMPARE(*c, command);
}

void TestCommandText::announcement()
{
    QCOMPARE(imapLiteralAnnouncement("a1 APPEND INBOX ", 310, false), QByteArray("a1 APPEND INBOX {310}\r\n"));
    QCOMPARE(imapLiteralAnnouncement("a1 APPEND INBOX ", 310, true), QByteArray("a1 APPEND INBOX {310+}\r\n"));
    QCOMPARE(imapLiteralAnnouncement("a1 APPEND IN\nBOX ", 310, false), QByteArray());
}

ONDREL_TEST_CLASS(TestDotStuffer)
ONDREL_TEST_CLASS(TestCommandText)
#include "tst_outgoing.moc"
