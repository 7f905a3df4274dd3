#include "SplitCheck.h"
#include "TestMain.h"

#include "core/framing/DotBlockFramer.h"

#include <QBuffer>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class TestDotBlockFramer : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void raw_data();
    void raw();
    void lineCap_data();
    void lineCap();
    void blockCap_data();
    void blockCap();
    void rawStreamsLongLines();
    void receivedCountsEveryByte();
    void nextBlockAfterComplete();
    void deviceFailure();
};

// Input: the bytes after the status line (+OK, 215 ...).
void TestDotBlockFramer::lines_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("transcript");

    QTest::newRow("uidl") << QByteArray("1 abc\r\n2 def\r\n.\r\n") << QByteArray("block [1 abc][2 def] received 17\nmore");
    QTest::newRow("empty block") << QByteArray(".\r\n") << QByteArray("block  received 3\nmore");
    QTest::newRow("bare lf ends, final line too")
        << QByteArray("a\nb\n.\n") << QByteArray("block [a][b] received 6\nmore");
    // RFC 1939 section 3 / RFC 3977 section 3.1.1: the leading "." of a stuffed line goes.
    QTest::newRow("stuffed dot line") << QByteArray("..\r\n.\r\n") << QByteArray("block [.] received 7\nmore");
    QTest::newRow("stuffed text") << QByteArray("..signature\r\n...\r\n.\r\n")
                                  << QByteArray("block [.signature][..] received 21\nmore");
    QTest::newRow("unstuffed dot line from a sloppy server") << QByteArray(".x\r\n.\r\n")
                                                             << QByteArray("block [x] received 7\nmore");
    QTest::newRow("dot then blank is no terminator") << QByteArray(". \r\n.\r\n") << QByteArray("block [ ] received 7\nmore");
    QTest::newRow("dot inside and at the end of lines")
        << QByteArray("a.\r\n.b.\r\n\r\n.\r\n") << QByteArray("block [a.][b.][] received 14\nmore");
    QTest::newRow("dot cr x is data") << QByteArray(".\rx\r\n.\r\n") << QByteArray("block [\\rx] received 8\nmore");
    QTest::newRow("terminator not yet whole") << QByteArray("a\r\n.\r") << QByteArray("more");
    QTest::newRow("bytes after the block begin the next")
        << QByteArray("a\r\n.\r\nb\r\n") << QByteArray("block [a] received 6\nmore");
}

void TestDotBlockFramer::lines()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, transcript);
    compareEverySplit(input, transcript, [](const QList<QByteArray> &p) { return runDotLines(p); });
}

void TestDotBlockFramer::raw_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("keepTerminator");
    QTest::addColumn<QByteArray>("transcript");

    // Stored files keep the server's bytes: stuffed lines stay stuffed.
    QTest::newRow("stuffed kept, terminator dropped")
        << QByteArray("Subject: x\r\n\r\n..sig\r\n.\r\n") << false
        << QByteArray("block Subject: x\\r\\n\\r\\n..sig\\r\\n received 24\nmore written ");
    QTest::newRow("terminator kept")
        << QByteArray("Subject: x\r\n\r\n..sig\r\n.\r\n") << true
        << QByteArray("block Subject: x\\r\\n\\r\\n..sig\\r\\n.\\r\\n received 24\nmore written ");
    QTest::newRow("bare lf terminator kept as received") << QByteArray("a\n.\n") << true
                                                         << QByteArray("block a\\n.\\n received 4\nmore written ");
    QTest::newRow("empty block") << QByteArray(".\r\n") << true << QByteArray("block .\\r\\n received 3\nmore written ");
    QTest::newRow("dot cr x is data") << QByteArray(".\rx\r\n.\r\n") << false
                                      << QByteArray("block .\\rx\\r\\n received 8\nmore written ");
    QTest::newRow("dot dot cr lf is data") << QByteArray("..\r\n.\r\n") << false
                                           << QByteArray("block ..\\r\\n received 7\nmore written ");
    QTest::newRow("dot mid-line is data") << QByteArray("a.\r\nb\r\n.\r\n") << false
                                          << QByteArray("block a.\\r\\nb\\r\\n received 10\nmore written ");
    // A block ending ".", CR, LF is not yet over unless that is a line of its own.
    QTest::newRow("line ending in dot") << QByteArray("abc.\r\n") << false << QByteArray("more written abc.\\r\\n");
    // What might begin the terminator waits; the rest is written at once.
    QTest::newRow("held dot at the end") << QByteArray("abc\r\n.") << false << QByteArray("more written abc\\r\\n");
    QTest::newRow("held dot cr at the end") << QByteArray("abc\r\n.\r") << false << QByteArray("more written abc\\r\\n");
    QTest::newRow("bytes after the block begin the next")
        << QByteArray("a\r\n.\r\nb") << true << QByteArray("block a\\r\\n.\\r\\n received 6\nmore written b");
}

void TestDotBlockFramer::raw()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, keepTerminator);
    QFETCH(QByteArray, transcript);
    compareEverySplit(input, transcript,
                      [keepTerminator](const QList<QByteArray> &p) { return runDotRaw(p, keepTerminator); });
}

void TestDotBlockFramer::lineCap_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("transcript");

    const QByteArray eight(8, 'x');
    QTest::newRow("at the cap") << eight + "\r\n.\r\n" << "block [" + eight + "] received 13\nmore";
    // The cap is on the line as sent: a stuffed line counts its extra dot.
    QTest::newRow("stuffed at the cap") << ".." + QByteArray(6, 'x') + "\r\n.\r\n"
                                        << "block [." + QByteArray(6, 'x') + "] received 13\nmore";
    QTest::newRow("one over") << eight + "x\r\n.\r\n" << QByteArray("error: line longer than 8 bytes");
    QTest::newRow("one over, unfinished") << eight + "x" << QByteArray("error: line longer than 8 bytes");
}

void TestDotBlockFramer::lineCap()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, transcript);
    compareEverySplit(input, transcript, [](const QList<QByteArray> &p) { return runDotLines(p, 8); });
}

void TestDotBlockFramer::blockCap_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("transcript");

    // A cap of 12 bytes: the data lines as received, line ends and stuffing dots counted,
    // the "." line not.
    QTest::newRow("at the cap") << QByteArray("abcd\r\nefgh\r\n.\r\n") << QByteArray("block [abcd][efgh] received 15\nmore");
    QTest::newRow("at the cap, bare lf") << QByteArray("abcde\nfghij\n.\n")
                                          << QByteArray("block [abcde][fghij] received 14\nmore");
    QTest::newRow("stuffed at the cap") << QByteArray("..cd\r\nefgh\r\n.\r\n") << QByteArray("block [.cd][efgh] received 15\nmore");
    QTest::newRow("one over") << QByteArray("abcd\r\nefghi\r\n.\r\n") << QByteArray("error: block longer than 12 bytes");
    QTest::newRow("one over, stuffed") << QByteArray("abcd\r\n..fgh\r\n.\r\n")
                                        << QByteArray("error: block longer than 12 bytes");
    QTest::newRow("one over, terminator not yet seen") << QByteArray("abcd\r\nefghi\r\n")
                                                        << QByteArray("error: block longer than 12 bytes");
}

// The lines of one block hold at most the block cap: a longer block is refused, not gathered.
void TestDotBlockFramer::blockCap()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, transcript);
    compareEverySplit(input, transcript, [](const QList<QByteArray> &p) { return runDotLines(p, 8, 12); });
    // Each block has the whole cap to itself.
    QCOMPARE(runDotLines({"abcd\r\nefgh\r\n.\r\nabcd\r\nefgh\r\n.\r\n"}, 8, 12),
             QByteArray("block [abcd][efgh] received 15\nblock [abcd][efgh] received 15\nmore"));
    // Without a total cap (lines written to a file as they come) any number of lines pass.
    QByteArray many;
    for (int i = 0; i < 100; ++i)
        many += "abcdefgh\r\n";
    QVERIFY(runDotLines({many + ".\r\n"}, 8, 0).startsWith("block "));
    // The default leaves room for the largest listings (50,000 groups are about 2 MB).
    QVERIFY(DotBlockFramer::DefaultBlockCap >= qsizetype(64) << 20);
}

void TestDotBlockFramer::rawStreamsLongLines()
{
    // A line far longer than any line cap goes to the device piece by piece.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    DotBlockFramer f(16);
    f.startRaw(&out, true);
    const QByteArray chunk(64 * 1024, 'x');
    for (int i = 0; i < 64; ++i) {
        QByteArray in = chunk;
        QCOMPARE(f.feed(in), FrameResult::NeedMore);
        QCOMPARE(out.size(), qint64(i + 1) * chunk.size());
    }
    QByteArray end("\r\n.\r\n");
    QCOMPARE(f.feed(end), FrameResult::Complete);
    QCOMPARE(out.size(), qint64(64) * chunk.size() + 5);
    QVERIFY(out.data().endsWith("x\r\n.\r\n"));
}

void TestDotBlockFramer::receivedCountsEveryByte()
{
    // Progress of a retrieval: after every receive the count is what has arrived.
    const QByteArray block("Subject: x\r\n\r\nbody\r\n.\r\n");
    for (const bool raw : {false, true}) {
        DotBlockFramer f;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        if (raw)
            f.startRaw(&out);
        else
            f.startLines(nullptr);
        qint64 sent = 0;
        for (qsizetype at = 0; at < block.size(); at += 5) {
            QByteArray in = block.mid(at, 5);
            sent += in.size();
            const FrameResult r = f.feed(in);
            QCOMPARE(r, sent == block.size() ? FrameResult::Complete : FrameResult::NeedMore);
            QCOMPARE(f.received(), sent);
        }
    }
}

void TestDotBlockFramer::nextBlockAfterComplete()
{
    // Two LIST replies' blocks in one receive: each framed on its own, counts apart.
    DotBlockFramer f;
    QByteArrayList lines;
    f.startLines([&lines](const QByteArray &l) { lines << l; });
    QByteArray in("1 10\r\n.\r\n2 20\r\n3 30\r\n.\r\n");
    QCOMPARE(f.feed(in), FrameResult::Complete);
    QCOMPARE(lines, QByteArrayList{"1 10"});
    QCOMPARE(in, QByteArray("2 20\r\n3 30\r\n.\r\n"));
    QCOMPARE(f.received(), 9);
    QCOMPARE(f.feed(in), FrameResult::Complete);
    QCOMPARE(lines, (QByteArrayList{"1 10", "2 20", "3 30"}));
    QCOMPARE(f.received(), 15);
    QVERIFY(in.isEmpty());

    // The raw form leaves the next reply in the input just the same.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    f.startRaw(&out, true);
    QByteArray retr("x\r\n.\r\n+OK 2 octets\r\n");
    QCOMPARE(f.feed(retr), FrameResult::Complete);
    QCOMPARE(out.data(), QByteArray("x\r\n.\r\n"));
    QCOMPARE(retr, QByteArray("+OK 2 octets\r\n"));
}

void TestDotBlockFramer::deviceFailure()
{
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    DotBlockFramer f;
    f.startRaw(&readOnly);
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QByteArray in("data\r\n.\r\n");
    QCOMPARE(f.feed(in), FrameResult::Error);
    QCOMPARE(f.error(), FrameError::DeviceFailed);
    QByteArray more(".\r\n");
    QCOMPARE(f.feed(more), FrameResult::Error);
}

ONDREL_TEST_CLASS(TestDotBlockFramer)
#include "tst_dotblockframer.moc"
