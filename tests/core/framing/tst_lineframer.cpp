#include "SplitCheck.h"
#include "TestMain.h"

#include "core/framing/LineFramer.h"

#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class TestLineFramer : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void rawLineKeepsTheEnd();
    void restStaysForTheNextFramer();
    void cap_data();
    void cap();
    void overlongLineIsNeverHeld();
    void errorStaysUntilReset();
};

void TestLineFramer::lines_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("transcript");

    QTest::newRow("crlf") << QByteArray("+OK ready\r\n") << QByteArray("line +OK ready\nmore");
    QTest::newRow("bare-lf") << QByteArray("+OK\n") << QByteArray("line +OK\nmore");
    QTest::newRow("several, mixed ends") << QByteArray("one\r\ntwo\nthree\r\n") << QByteArray("line one\nline two\nline three\nmore");
    QTest::newRow("empty lines") << QByteArray("\r\n\n") << QByteArray("line \nline \nmore");
    // Only a CR right before the LF belongs to the line end.
    QTest::newRow("cr inside the line") << QByteArray("a\rb\r\r\n") << QByteArray("line a\\rb\\r\nmore");
    QTest::newRow("nul and 8-bit bytes") << QByteArray("a\0b\xff\r\n", 7) << QByteArray("line a\\x00b\\xff\nmore");
    QTest::newRow("unfinished line waits") << QByteArray("+OK 12 mess") << QByteArray("more");
    QTest::newRow("cr without lf waits") << QByteArray("+OK\r") << QByteArray("more");
    QTest::newRow("line then partial") << QByteArray("+OK\r\n-ER") << QByteArray("line +OK\nmore");
}

void TestLineFramer::lines()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, transcript);
    compareEverySplit(input, transcript, [](const QList<QByteArray> &p) { return runLines(p); });
}

void TestLineFramer::rawLineKeepsTheEnd()
{
    LineFramer f;
    QByteArray in("+OK\r\n-ERR\n");
    QCOMPARE(f.feed(in), FrameResult::Complete);
    QCOMPARE(f.rawLine(), QByteArray("+OK\r\n"));
    QCOMPARE(f.feed(in), FrameResult::Complete);
    QCOMPARE(f.line(), QByteArray("-ERR"));
    QCOMPARE(f.rawLine(), QByteArray("-ERR\n"));
}

void TestLineFramer::restStaysForTheNextFramer()
{
    LineFramer f;
    QByteArray in("+OK 2 messages\r\nline 1\r\n.\r\n");
    QCOMPARE(f.feed(in), FrameResult::Complete);
    QCOMPARE(f.line(), QByteArray("+OK 2 messages"));
    QCOMPARE(in, QByteArray("line 1\r\n.\r\n"));
    QByteArray partial("+OK");
    QCOMPARE(f.feed(partial), FrameResult::NeedMore);
    QVERIFY(partial.isEmpty()); // kept inside the framer
}

void TestLineFramer::cap_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("transcript");

    const QByteArray eight(8, 'x');
    const QByteArray error("error: line longer than 8 bytes");
    QTest::newRow("at the cap, crlf") << eight + "\r\n" << "line " + eight + "\nmore";
    QTest::newRow("at the cap, lf") << eight + "\n" << "line " + eight + "\nmore";
    QTest::newRow("at the cap, cr still to come") << eight + "\r" << QByteArray("more");
    QTest::newRow("one over, crlf") << eight + "y\r\n" << error;
    QTest::newRow("one over, no end yet") << eight + "y" << error;
    // The CR after 8 bytes was not a line end after all.
    QTest::newRow("one over, cr then more") << eight + "\rz" << error;
    QTest::newRow("good line, then one too long") << "ok\r\n" + eight + "yy" << "line ok\n" + error;
}

void TestLineFramer::cap()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, transcript);
    compareEverySplit(input, transcript, [](const QList<QByteArray> &p) { return runLines(p, 8); });
}

void TestLineFramer::overlongLineIsNeverHeld()
{
    // A server sending a line of 1 GB in 64 KiB receives: the framer refuses it as soon
    // as the cap is passed, having taken no more than cap + 2 bytes.
    LineFramer f;
    FrameResult r;
    const qint64 fed = feedEndlessly(f, QByteArray(64 * 1024, 'x'), &r);
    QCOMPARE(r, FrameResult::Error);
    QCOMPARE(f.error(), FrameError::TooLarge);
    QVERIFY2(fed <= f.cap() + 2, qPrintable(QString::number(fed)));

    // One huge receive is judged on its first cap + 2 bytes alone.
    LineFramer g;
    QByteArray huge(64 << 20, 'y');
    QCOMPARE(g.feed(huge), FrameResult::Error);
}

void TestLineFramer::errorStaysUntilReset()
{
    LineFramer f(4);
    QByteArray in("toolong\r\nok\r\n");
    QCOMPARE(f.feed(in), FrameResult::Error);
    QByteArray next("ok\r\n");
    QCOMPARE(f.feed(next), FrameResult::Error);
    QCOMPARE(f.errorText(), QStringLiteral("line longer than 4 bytes"));
    f.reset();
    QVERIFY(!f.hasError());
    QCOMPARE(f.feed(next), FrameResult::Complete);
    QCOMPARE(f.line(), QByteArray("ok"));
}

ONDREL_TEST_CLASS(TestLineFramer)
#include "tst_lineframer.moc"
