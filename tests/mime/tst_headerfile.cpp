#include "TestMain.h"
#include "TestFiles.h"
#include "mime/headers/HeaderFile.h"
#include "mime/headers/HeaderSummary.h"
#include "mime/headers/HeaderView.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

using Lines = QList<QByteArray>;
Q_DECLARE_METATYPE(ondrel::THeaderView)

namespace {
const QString Data = QStringLiteral(ONDREL_TEST_DATA_DIR);


THeaderView selected(bool THeaderView::*on)
{
    THeaderView v;
    v.HeaderMode = 1;
    v.*on = true;
    return v;
}
} // namespace

class TestHeaderFile : public QObject {
    Q_OBJECT
private slots:
    void readHeaderBlock();
    void readHeaderBlockLineEnds_data();
    void readHeaderBlockLineEnds();
    void readRetrievedMessage();
    void readRetrievedMessageShapes_data();
    void readRetrievedMessageShapes();
    void filter_data();
    void filter();
    void summary_data();
    void summary();
    void placeholders();
};

void TestHeaderFile::readHeaderBlock()
{
    Lines full, summary;
    QVERIFY(ReadHeaderBlock(Data + "/folded.eml", full, summary));
    QCOMPARE(full.size(), 11); // nine header lines, the empty line, one more empty line
    QCOMPARE(full.at(5), QByteArray(" boundary=\"xyz\""));
    QCOMPARE(full.mid(9), (Lines{"", ""}));
    // Case-sensitive prefixes: "FROM:" and continuation lines stay out.
    QCOMPARE(summary, (Lines{"From: plain@example.com", "Subject: =?ISO-8859-1?Q?caf=E9_cr=E8me?=",
                             "To: one@example.org", ""}));
    Lines f2, s2;
    QVERIFY(!ReadHeaderBlock(Data + "/missing.eml", f2, s2));
}

void TestHeaderFile::readHeaderBlockLineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF") << QByteArray("From: a\r\nTo: b\r\n\r\nbody\r\n");
    QTest::newRow("LF") << QByteArray("From: a\nTo: b\n\nbody\n");
    QTest::newRow("CR only") << QByteArray("From: a\rTo: b\r\rbody\r");
    QTest::newRow("no body, no empty line") << QByteArray("From: a\r\nTo: b");
}

void TestHeaderFile::readHeaderBlockLineEnds()
{
    QFETCH(QByteArray, bytes);
    QBuffer buf(&bytes);
    QVERIFY(buf.open(QIODevice::ReadOnly));
    Lines full, summary;
    QVERIFY(ReadHeaderBlock(buf, full, summary));
    QCOMPARE(full.mid(0, 2), (Lines{"From: a", "To: b"}));
    QVERIFY(full.size() >= 3 && full.size() <= 4);
    QVERIFY(!full.contains("body"));
    QCOMPARE(summary, (Lines{"From: a", "To: b", ""}));
    // The device is left at the body, for a caller that goes on reading it.
    const QByteArray rest = buf.readAll();
    QVERIFY2(rest.isEmpty() || rest.startsWith("body"), rest.constData());
    QCOMPARE(rest.isEmpty(), !bytes.contains("body"));
}

void TestHeaderFile::readRetrievedMessage()
{
    Lines full, summary, body;
    QVERIFY(ReadRetrievedMessage(Data + "/retrieved.txt", full, summary, body));
    QCOMPARE(full.size(), 11);
    QCOMPARE(full.first(), QByteArray("Return-Path: <sender1@example.com>"));
    QCOMPARE(full.last(), QByteArray("X-Mailer: test"));
    QCOMPARE(summary.size(), 4);
    QCOMPARE(body, (Lines{"First body line.", ""}));
}

void TestHeaderFile::readRetrievedMessageShapes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Lines>("full");
    QTest::addColumn<Lines>("body");
    QTest::newRow("no status line, last line kept")
        << QByteArray("Subject: s\r\n\r\nline 1\r\nlast") << Lines{"Subject: s"} << Lines{"line 1", "last"};
    QTest::newRow("Unix line ends split into lines")
        << QByteArray("+OK\nSubject: s\n\na\nb\n.\n") << Lines{"Subject: s"} << Lines{"a", "b"};
    QTest::newRow("lines after the dot are not read")
        << QByteArray("+OK\r\nA: 1\r\n\r\nx\r\n.\r\nafter\r\n") << Lines{"A: 1"} << Lines{"x"};
    QTest::newRow("header only") << QByteArray("+OK\r\nA: 1\r\n") << Lines{"A: 1"} << Lines{};
    QTest::newRow("status line only") << QByteArray("+OK\r\n") << Lines{} << Lines{};
    QTest::newRow("empty file") << QByteArray() << Lines{} << Lines{};
}

void TestHeaderFile::readRetrievedMessageShapes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Lines, full);
    QFETCH(Lines, body);
    QTemporaryDir dir;
    writeAll(dir.filePath("m"), bytes);
    Lines f, s, b;
    QVERIFY(ReadRetrievedMessage(dir.filePath("m"), f, s, b));
    QCOMPARE(f, full);
    QCOMPARE(b, body);
}

void TestHeaderFile::filter_data()
{
    QTest::addColumn<THeaderView>("view");
    QTest::addColumn<Lines>("shown");
    QTest::newRow("From only: folded Received hidden, upper-case FROM shown")
        << selected(&THeaderView::CBFrom) << Lines{"From: plain@example.com", "FROM: SHOUT@EXAMPLE.COM"};
    QTest::newRow("Content Type: both fields with the continuation")
        << selected(&THeaderView::CBContentType)
        << Lines{"Content-Type: text/plain", "Content-Type: multipart/mixed;", " boundary=\"xyz\""};
    QTest::newRow("nothing switched on") << THeaderView{1} << Lines{};
}

void TestHeaderFile::filter()
{
    QFETCH(THeaderView, view);
    QFETCH(Lines, shown);
    Lines full, summary, filtered{"stale"};
    QVERIFY(ReadHeaderBlock(Data + "/folded.eml", full, summary));
    FilterHeaderLines(view, full, filtered);
    QCOMPARE(filtered, shown);
}

void TestHeaderFile::summary_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("fromName");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QByteArray>("subject");
    QTest::newRow("display name with a comma")
        << Lines{"From: \"Smith, John\" <john@example.com>", "Date: \"Mon, 3 Mar 1997 10:15:00 +0100\"",
                 "Subject: Hi", "To: Ann <ann@example.org>"}
        << QByteArray("john@example.com") << QByteArray("\"Smith, John\" ") << QByteArray("ann@example.org")
        << QByteArray("03 Mar 97") << QByteArray("Hi");
    QTest::newRow("bare address, no name")
        << Lines{"From: john@example.com", "To: ann@example.org"} << QByteArray("john@example.com") << QByteArray()
        << QByteArray("ann@example.org") << QByteArray() << QByteArray();
    QTest::newRow("a later field's prefix inside an earlier value")
        << Lines{"Subject: Re: Date: tomorrow", "From: Mr To: x <a@b>", "Date: 3 Mar 97 10:15", "To: c@d"}
        << QByteArray("a@b") << QByteArray("Mr To: x ") << QByteArray("c@d") << QByteArray("03 Mar 97")
        << QByteArray("Re: Date: tomorrow");
    QTest::newRow("text after the closing bracket")
        << Lines{"From: Ann <ann@example.org> (work) "} << QByteArray("ann@example.org") << QByteArray("Ann ")
        << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("unclosed bracket") << Lines{"From: Ann <ann@exa"} << QByteArray("ann@exa") << QByteArray("Ann ")
                                      << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("empty date value") << Lines{"Date: "} << QByteArray() << QByteArray() << QByteArray()
                                      << QByteArray() << QByteArray();
    QTest::newRow("nothing") << Lines{} << QByteArray() << QByteArray() << QByteArray() << QByteArray()
                             << QByteArray();
}

void TestHeaderFile::summary()
{
    QFETCH(Lines, lines);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, fromName);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, date);
    QFETCH(QByteArray, subject);
    QCOMPARE(SummaryFrom(lines), from);
    QCOMPARE(SummaryFromName(lines), fromName);
    QCOMPARE(SummaryTo(lines), to);
    QCOMPARE(SummaryDate(lines), date);
    QCOMPARE(SummarySubject(lines), subject);
}

void TestHeaderFile::placeholders()
{
    QCOMPARE(NoFromText(), QStringLiteral("*** No From ***"));
    QCOMPARE(NoDateText(), QStringLiteral("*** No Date ***"));
    QCOMPARE(NoSubjectText(), QStringLiteral("*** No Subject ***"));
    QCOMPARE(YourMailText(), QStringLiteral("Your mail"));
}

ONDREL_TEST_CLASS(TestHeaderFile)
#include "tst_headerfile.moc"
