#include "FakeServer.h"
#include "FakeSocket.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "platform/Progress.h"
#include "platform/TcpClientSocket.h"
#include "core/conversation/Conversation.h"
#include "core/conversation/ReplyLines.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// A small conversation: greeting, then each reply line or multi-line block is recorded.
class Recorder : public Conversation {
public:
    using Conversation::Conversation;
    QList<QByteArray> lines;
    QList<QList<QByteArray>> blocks;
    int bulkEnds = 0;
    std::function<void(const QByteArray &)> onLine;

protected:
    void replyLine(const QByteArray &line) override
    {
        lines << line;
        if (onLine)
            onLine(line);
    }
    void replyLines(const QList<QByteArray> &l) override { blocks << l; }
    void bulkDone() override { ++bulkEnds; }
};

struct RecordingProgress : Progress {
    QList<int> values;
    int begins = 0, ends = 0;
    void begin() override { ++begins; }
    void setPercent(int p) override { values << p; }
    void end() override { ++ends; }
};

// Opens r on its fake socket and completes the connection.
FakeSocket *connectFake(Recorder &r)
{
    auto *s = static_cast<FakeSocket *>(r.socket());
    s->autoConnect = false;
    r.open(QStringLiteral("mail.test"), 110);
    s->connectNow();
    return s;
}

QList<int> cutsFromString(const QString &s)
{
    QList<int> cuts;
    for (const QString &p : s.split(u',', Qt::SkipEmptyParts))
        cuts << p.toInt();
    return cuts;
}

} // namespace

class TestReplyLines : public QObject {
    Q_OBJECT
private slots:
    void replyNumber_data();
    void replyNumber();
    void appendTextToLines_data();
    void appendTextToLines();
    void appendChunkToLines();
};

void TestReplyLines::replyNumber_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("value");
    QTest::newRow("word 2 of +OK 12 messages") << QByteArray("+OK 12 messages\r\n") << 2 << 12;
    QTest::newRow("word 1") << QByteArray("250 ok") << 1 << 250;
    QTest::newRow("ends at CR") << QByteArray("* 7\r\n") << 2 << 7;
    QTest::newRow("only +OK") << QByteArray("+OK") << 2 << -1;
    QTest::newRow("not numeric") << QByteArray("+OK many") << 2 << -1;
    QTest::newRow("longer than 10") << QByteArray("+OK 12345678901") << 2 << -1;
    QTest::newRow("10 digits is fine") << QByteArray("+OK 1234567890") << 2 << 1234567890;
    QTest::newRow("two blanks: empty word") << QByteArray("+OK  5") << 2 << -1;
    QTest::newRow("word 0") << QByteArray("5") << 0 << -1;
    QTest::newRow("empty") << QByteArray() << 1 << -1;
}

void TestReplyLines::replyNumber()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, n);
    QFETCH(int, value);
    ScriptedDialogs d;
    QCOMPARE(ReplyNumber(reply, n), value);
    QCOMPARE(d.messages(), value == -1 ? QStringList{"Error converting string to integer!"} : QStringList{});
}

void TestReplyLines::appendTextToLines_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one whole line") << QStringList{"+OK\r\n"} << QStringList{"+OK", ""};
    QTest::newRow("line split") << QStringList{"+O", "K\r\n"} << QStringList{"+OK", ""};
    QTest::newRow("first line continued too") << QStringList{"+OK", " 2\r\n"} << QStringList{"+OK 2", ""};
    QTest::newRow("later lines are") << QStringList{"+OK\r\nab", "c\r\n.\r\n"} << QStringList{"+OK", "abc", ".", ""};
    QTest::newRow("dot alone later") << QStringList{"+OK\r\nx\r\n", ".\r\n"} << QStringList{"+OK", "x", ".", ""};
    QTest::newRow("CR dropped, LF only") << QStringList{"a\rb\nc"} << QStringList{"ab", "c"};
}

void TestReplyLines::appendTextToLines()
{
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, lines);
    QList<QByteArray> list;
    for (const QString &p : pieces)
        AppendTextToLines(list, p.toLatin1());
    QStringList got;
    for (const QByteArray &l : list)
        got << QString::fromLatin1(l);
    QCOMPARE(got, lines);
}

void TestReplyLines::appendChunkToLines()
{
    QStringList memo;
    AppendChunkToLines(memo, "first\r\nsec");
    AppendChunkToLines(memo, "ond\r\n");
    QCOMPARE(memo, (QStringList{"first", "second", ""}));
    // Lines wrap at 255 characters.
    QStringList wide;
    AppendChunkToLines(wide, QByteArray(300, 'x'));
    QCOMPARE(wide.size(), 2);
    QCOMPARE(wide[0].size(), 255);
    QCOMPARE(wide[1].size(), 45);
    // Nothing is added once the list holds 200 lines.
    QStringList full;
    for (int i = 0; i < 200; ++i)
        full << QStringLiteral("l");
    AppendChunkToLines(full, "more\n");
    QCOMPARE(full.size(), 200);
    QCOMPARE(full.last(), QStringLiteral("l"));
}

class TestConversation : public QObject {
    Q_OBJECT
private slots:
    void replyIsJudgedWhenWhole_data();
    void replyIsJudgedWhenWhole();
    void multiLineEndFoundAcrossSplits();
    void bulkEndFoundAtEverySplit();
    void bulkDotNotAtLineStartIsData();
    void bulkProgress();
    void commandsWithLineBreaksAreRefused();
    void longCommandsAreSentWhole();
    void watchdogTimesOut();
    void watchdogRestartsOnReceive();
    void componentTimeOut();
    void openFailureIsShown();
    void peerCloseIsReported();
    void keepAlive();
    void transcriptMasksSecrets();
    void overARealSocket();
};

void TestConversation::replyIsJudgedWhenWhole_data()
{
    QTest::addColumn<QString>("cuts");
    QTest::newRow("whole") << "";
    QTest::newRow("+ then OK") << "1";
    QTest::newRow("+ O K") << "1,2";
    QTest::newRow("1 O then K") << "3";
    QTest::newRow("before LF") << "16";
    QTest::newRow("before CR") << "15";
    QTest::newRow("every byte") << "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";
}

void TestConversation::replyIsJudgedWhenWhole()
{
    QFETCH(QString, cuts);
    Recorder r(new FakeSocket);
    FakeSocket *s = connectFake(r);
    s->serverSendsAt("+OK 12 messages\r\n+OK next\r\n", cutsFromString(cuts));
    QCOMPARE(r.lines, (QList<QByteArray>{"+OK 12 messages", "+OK next"}));
}

void TestConversation::multiLineEndFoundAcrossSplits()
{
    const QByteArray reply = "+OK 2 messages\r\n1 120\r\n2 200\r\n.\r\n+OK after\r\n";
    for (int cut = 1; cut < reply.size(); ++cut) {
        Recorder r(new FakeSocket);
        r.onLine = [&r](const QByteArray &l) {
            if (l.startsWith("+OK 2"))
                r.expectMultiLine();
        };
        FakeSocket *s = connectFake(r);
        s->serverSendsAt(reply, {cut});
        QCOMPARE(r.blocks.size(), 1);
        QCOMPARE(r.blocks[0], (QList<QByteArray>{"1 120", "2 200"}));
        QCOMPARE(r.lines.last(), QByteArray("+OK after"));
    }
}

void TestConversation::bulkEndFoundAtEverySplit()
{
    const QByteArray body = "From: a\r\n\r\n..stuffed\r\nline.\r\n";
    const QByteArray stream = "+OK 40 octets\r\n" + body + ".\r\n+OK next\r\n";
    for (int cut1 = 1; cut1 < stream.size(); ++cut1) {
        for (int cut2 : {cut1 + 1, cut1 + 3}) {
            Recorder r(new FakeSocket);
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            r.onLine = [&](const QByteArray &l) {
                if (l.startsWith("+OK 40"))
                    r.expectBulk(&out, body.size());
            };
            FakeSocket *s = connectFake(r);
            s->serverSendsAt(stream, {cut1, cut2});
            QCOMPARE(r.bulkEnds, 1);
            QCOMPARE(out.data(), body);
            QCOMPARE(r.lines.last(), QByteArray("+OK next"));
        }
    }
}

void TestConversation::bulkDotNotAtLineStartIsData()
{
    // A block that ends with ". CR LF" inside a line is not the end of the transfer.
    Recorder r(new FakeSocket);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    FakeSocket *s = connectFake(r);
    r.expectBulk(&out, 100);
    s->serverSends("text ends with a dot.\r\n");
    QCOMPARE(r.bulkEnds, 0);
    s->serverSends("more\r\n.\r\n");
    QCOMPARE(r.bulkEnds, 1);
    QCOMPARE(out.data(), QByteArray("text ends with a dot.\r\nmore\r\n"));
    // An empty body: the terminator right away.
    QBuffer empty;
    empty.open(QIODevice::WriteOnly);
    r.expectBulk(&empty, 0, true);
    s->serverSends(".\r\n");
    QCOMPARE(r.bulkEnds, 2);
    QCOMPARE(empty.data(), QByteArray(".\r\n"));
}

void TestConversation::bulkProgress()
{
    Recorder r(new FakeSocket);
    RecordingProgress progress;
    r.setProgress(&progress);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    FakeSocket *s = connectFake(r);
    r.expectBulk(&out, 200);
    s->serverSends(QByteArray(50, 'a'));
    s->serverSends(QByteArray(100, 'b'));
    s->serverSends(QByteArray(47, 'c') + "\r\n.\r\n");
    QCOMPARE(progress.begins, 1);
    QCOMPARE(progress.values, (QList<int>{25, 75, 100}));
    QCOMPARE(progress.ends, 1);
}

void TestConversation::commandsWithLineBreaksAreRefused()
{
    ScriptedDialogs d;
    Recorder r(new FakeSocket);
    FakeSocket *s = connectFake(r);
    QVERIFY(!r.sendCommand("user bob\r\npass x"));
    QVERIFY(!r.sendCommand("rcpt to:<a@b>\n"));
    QCOMPARE(s->written(), QByteArray());
    QCOMPARE(d.messages().size(), 2);
    QVERIFY(r.sendCommand("noop"));
    QCOMPARE(s->written(), QByteArray("noop\r\n"));
}

void TestConversation::longCommandsAreSentWhole()
{
    Recorder r(new FakeSocket);
    FakeSocket *s = connectFake(r);
    const QByteArray cmd = "rcpt to:<" + QByteArray(400, 'a') + "@example.org>";
    QVERIFY(r.sendCommand(cmd));
    QCOMPARE(s->written(), cmd + "\r\n");
}

void TestConversation::watchdogTimesOut()
{
    ScriptedDialogs d;
    Recorder r(new FakeSocket);
    QSignalSpy failed(&r, &Conversation::failed);
    r.setWatchdogInterval(50);
    FakeSocket *s = connectFake(r);
    QVERIFY(failed.wait(2000));
    QCOMPARE(failed.first().first().toString(), QStringLiteral("Time Out!"));
    QCOMPARE(d.messages(), QStringList{"Time Out!"});
    QVERIFY(!s->isConnected());
    QVERIFY(r.isEnded());
}

void TestConversation::watchdogRestartsOnReceive()
{
    ScriptedDialogs d;
    Recorder r(new FakeSocket);
    QSignalSpy failed(&r, &Conversation::failed);
    constexpr int WatchdogMs = 60;
    r.setWatchdogInterval(WatchdogMs);
    FakeSocket *s = connectFake(r);
    // Replies 30 ms apart keep it quiet past two intervals. Only pauses that a
    // busy machine did not stretch beyond the interval are judged.
    QElapsedTimer sinceReply;
    sinceReply.start();
    for (int i = 0; i < 4; ++i) {
        QTest::qWait(WatchdogMs / 2);
        if (sinceReply.elapsed() < WatchdogMs * 9 / 10 - 2) // a coarse timer may fire 5% early
            QCOMPARE(failed.count(), 0);
        if (!failed.isEmpty())
            QSKIP("the machine was too busy to keep the pauses short");
        s->serverSends("+OK\r\n");
        sinceReply.restart();
    }
    QVERIFY(failed.wait(2000));
    QVERIFY2(sinceReply.elapsed() >= WatchdogMs * 9 / 10, QByteArray::number(sinceReply.elapsed()));
}

void TestConversation::componentTimeOut()
{
    ScriptedDialogs d;
    Recorder r(new FakeSocket);
    QSignalSpy failed(&r, &Conversation::failed);
    r.setComponentTimeOut(20);
    QCOMPARE(r.socket()->timeOut(), 20);
    FakeSocket *s = connectFake(r);
    s->fireTimeOut();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(d.messages(), QStringList{"Time Out!"});
    QVERIFY(!s->isConnected());
}

void TestConversation::openFailureIsShown()
{
    ScriptedDialogs d;
    Recorder r(new FakeSocket);
    QSignalSpy failed(&r, &Conversation::failed);
    static_cast<FakeSocket *>(r.socket())->failNextOpen(QStringLiteral("Host mail.test not found."));
    r.open(QStringLiteral("mail.test"), 110);
    QVERIFY(failed.wait(1000));
    QCOMPARE(d.messages(), QStringList{"Host mail.test not found."});
}

void TestConversation::peerCloseIsReported()
{
    ScriptedDialogs d;
    Recorder r(new FakeSocket);
    QSignalSpy failed(&r, &Conversation::failed);
    FakeSocket *s = connectFake(r);
    s->serverSends("+OK bye\r\n");
    s->serverCloses();
    QCOMPARE(r.lines, QList<QByteArray>{"+OK bye"});
    QCOMPARE(failed.count(), 1);
    QCOMPARE(d.messages(), QStringList{"Disconnected from server!"});
}

void TestConversation::keepAlive()
{
    Recorder r(new FakeSocket);
    r.setKeepAlive(40, "noop");
    FakeSocket *s = connectFake(r);
    r.setState(5);
    r.setBusy(true);
    QTest::qWait(100);
    QCOMPARE(s->written(), QByteArray()); // a running command: nothing is sent
    r.setBusy(false);
    QTRY_VERIFY_WITH_TIMEOUT(s->written().startsWith("noop\r\n"), 2000);
    QCOMPARE(r.state(), 9);
    r.setKeepAlive(0, {}); // no further keep-alives for the rest of the test
    const int sent = int(s->written().count("noop\r\n"));
    // A user command sent before the keep-alive replies came: those replies are skipped.
    r.setBusy(true);
    r.sendCommand("stat");
    QByteArray replies;
    for (int i = 0; i < sent; ++i)
        replies += "+OK\r\n";
    s->serverSendsAt(replies + "+OK 3 846\r\n", {2});
    QCOMPARE(r.lines, QList<QByteArray>{"+OK 3 846"});
}

void TestConversation::transcriptMasksSecrets()
{
    Recorder r(new FakeSocket);
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    r.setTranscript(&log);
    FakeSocket *s = connectFake(r);
    s->serverSends("+OK ready\r\n");
    r.sendCommand("user anne");
    r.sendCommand("pass secret42", true);
    QCOMPARE(log.data(), QByteArray("S: +OK ready\nC: user anne\nC: pass ********\n"));
}

void TestConversation::overARealSocket()
{
    FakeServer server({QStringLiteral("S~ +OK POP3 ready"), QStringLiteral("C: user anne"),
                       QStringLiteral("R: +O"), QStringLiteral("S: K 2 messages"), QStringLiteral("C: quit"),
                       QStringLiteral("S: +OK bye"), QStringLiteral("X")});
    Recorder r(new TcpClientSocket);
    QSignalSpy finished(&r, &Conversation::finished);
    r.setWatchdogInterval(5000);
    r.onLine = [&r](const QByteArray &l) {
        if (r.state() == 1) {
            r.sendCommand("user anne");
            r.setState(2);
        } else if (r.state() == 2) {
            r.sendCommand("quit");
            r.setState(Conversation::ClosingState);
        } else if (r.state() == Conversation::ClosingState) {
            r.finish();
        }
        Q_UNUSED(l);
    };
    r.open(QStringLiteral("127.0.0.1"), server.port());
    QVERIFY(finished.wait(5000));
    QCOMPARE(r.lines, (QList<QByteArray>{"+OK POP3 ready", "+OK 2 messages", "+OK bye"}));
    QCOMPARE(server.receivedLines(), (QList<QByteArray>{"user anne", "quit"}));
}

ONDREL_TEST_CLASS(TestReplyLines)
ONDREL_TEST_CLASS(TestConversation)
#include "tst_conversation.moc"
