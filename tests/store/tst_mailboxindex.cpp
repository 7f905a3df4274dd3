#include "TestMain.h"
#include "StoreTestFiles.h"

#include "store/mailbox/MailboxIndex.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {
const QByteArray sep("From a@x Mon Mar 03 10:15:00 1997");

// One expected row: the six cells joined by " | ".
QString joined(const IndexRow &r) { return r.cells().join(QStringLiteral(" | ")); }
} // namespace

class TestMailboxIndex : public QObject {
    Q_OBJECT
private slots:
    void rows_data()
    {
        QTest::addColumn<QByteArray>("mailbox");
        QTest::addColumn<QByteArray>("sentAddress");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QStringList>("rows");
        const QByteArray me("me@smtp.example");

        QTest::newRow("summary-fields") << crlf({sep, "Date: Mon, 3 Mar 1997 10:15:00 +0100", "From: \"Bob, Jr.\" <bob@x>",
                                                 "Subject: Hello", "", "body"})
                                        << me << qint64(-1)
                                        << QStringList{QStringLiteral("1 | 78 | ------ | 03 Mar 97 | Bob, Jr. <bob@x> | Hello")};
        QTest::newRow("no-date") << crlf({sep, "From: a@x", "Subject: s", "", "b"}) << me << qint64(-1)
                                 << QStringList{QStringLiteral("1 | 20 | ------ | *** No Date *** | a@x | s")};
        QTest::newRow("no-summary-lines") << crlf({sep, "X-Other: 1", "", "b"}) << me << qint64(-1)
                                          << QStringList{QStringLiteral("1 | 11 | ------ | *** No Date *** | *** No From *** | *** No Subject ***")};
        // A message the user sent shows its first recipient; the address matches in any letter case.
        QTest::newRow("sent-mail") << crlf({"From ME@SMTP.Example Mon Mar 03 10:15:00 1997", "From: me@smtp.example",
                                            "To: \"Ann\" <ann@x>", "To: second@x", "Subject: s", ""})
                                   << me << qint64(-1) << QStringList{QStringLiteral("1 | 60 | ------ | *** No Date *** | To: Ann <ann@x> | s")};
        QTest::newRow("received-mail-same-user-elsewhere") << crlf({"From me@other.example x", "From: bob@x", "To: me@x", ""})
                                                           << me << qint64(-1)
                                                           << QStringList{QStringLiteral("1 | 19 | ------ | *** No Date *** | bob@x | *** No Subject ***")};
        QTest::newRow("status-line-count") << crlf({sep, "+OK message 1 (1234 octets)", "Subject: s", "", "body"}) << me
                                           << qint64(-1) << QStringList{QStringLiteral("1 | 1234 | ------ | *** No Date *** | *** No From *** | s")};
        QTest::newRow("status-line-without-count") << crlf({sep, "+OK message follows", "", "body"}) << me << qint64(-1)
                                                   << QStringList{QStringLiteral("1 | ? | ------ | *** No Date *** | *** No From *** | *** No Subject ***")};
        // Size: bytes of the lines without the separator and the line ends, header lines included.
        QTest::newRow("empty-body-size-from-header") << QByteArray(sep + "\nSubject: abc\n\n") << me << qint64(-1)
                                                     << QStringList{QStringLiteral("1 | 12 | ------ | *** No Date *** | *** No From *** | abc")};
        QTest::newRow("first-of-each-kind-only") << crlf({sep, "Subject: first", "Subject: second", "", "Subject: body"}) << me
                                                 << qint64(-1)
                                                 << QStringList{QStringLiteral("1 | 42 | ------ | *** No Date *** | *** No From *** | first")};
        QTest::newRow("names-are-case-sensitive") << crlf({sep, "subject: low", "DATE: 3 Mar 97", "", ""}) << me << qint64(-1)
                                                  << QStringList{QStringLiteral("1 | 26 | ------ | *** No Date *** | *** No From *** | *** No Subject ***")};
        QTest::newRow("encoded-words-decoded") << crlf({sep, "Subject: =?ISO-8859-1?Q?Caf=E9_cr=E8me?=", "From: =?UTF-8?B?SsO8cmdlbg==?= <j@x>", ""})
                                               << me << qint64(-1)
                                               << QStringList{QStringLiteral("1 | 76 | ------ | *** No Date *** | J\u00fcrgen <j@x> | Caf\u00e9 cr\u00e8me")};
        // Mends: a value without a blank after the colon keeps its first character; a message that is all
        // header still gets the placeholders.
        QTest::newRow("value-without-blank") << crlf({sep, "Subject:Hello", ""}) << me << qint64(-1)
                                             << QStringList{QStringLiteral("1 | 13 | ------ | *** No Date *** | *** No From *** | Hello")};
        QTest::newRow("header-without-end") << crlf({sep, "Subject: a", sep, "From: b@x"}) << me << qint64(-1)
                                            << QStringList{QStringLiteral("1 | 10 | ------ | *** No Date *** | *** No From *** | a"),
                                                           QStringLiteral("2 | 9 | ------ | *** No Date *** | b@x | *** No Subject ***")};
        QTest::newRow("preamble-and-count-limit") << QByteArray("junk\r\n") + crlf({sep, "Subject: 1", "", sep, "Subject: 2", ""})
                                                  << me << qint64(1)
                                                  << QStringList{QStringLiteral("1 | 10 | ------ | *** No Date *** | *** No From *** | 1")};
    }
    void rows()
    {
        QFETCH(QByteArray, mailbox);
        QFETCH(QByteArray, sentAddress);
        QFETCH(qint64, count);
        QFETCH(QStringList, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("box.mbx"));
        QVERIFY(writeBytes(path, mailbox));
        QList<IndexRow> built;
        QVERIFY(BuildMailboxIndex(path, count, sentAddress, built).ok());
        QStringList got;
        for (const IndexRow &r : built)
            got << joined(r);
        QCOMPARE(got, rows);
    }

    void linesLongerThanTheBuffer()
    {
        // 3 MiB body line and a 2 MiB subject: sizes exact, memory bounded, the cell cut.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.mbx"));
        const QByteArray subject = "Subject: " + QByteArray(2 << 20, 's');
        QVERIFY(writeBytes(path, crlf({sep, subject, "", QByteArray(3 << 20, 'b'), sep, "Subject: next", ""})));
        QList<IndexRow> built;
        QVERIFY(BuildMailboxIndex(path, -1, QByteArray(), built).ok());
        QCOMPARE(built.size(), 2);
        QCOMPARE(built[0].size, QString::number(subject.size() + (3 << 20)));
        QVERIFY(built[0].subject.startsWith(QStringLiteral("sss")));
        QVERIFY(built[0].subject.size() < (1 << 20));
        QCOMPARE(built[1].subject, QStringLiteral("next"));
    }

    void missingFileIsAReadError()
    {
        QList<IndexRow> built;
        QCOMPARE(BuildMailboxIndex(QStringLiteral("/nonexistent.mbx"), -1, QByteArray(), built).status, MailboxStatus::ReadError);
    }
};
ONDREL_TEST_CLASS(TestMailboxIndex)

#include "tst_mailboxindex.moc"
