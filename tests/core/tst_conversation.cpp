#include "FakeServer.h"
#include "FakeSocket.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "platform/Progress.h"
#include "platform/TcpClientSocket.h"
#include "core/conversation/Conversation.h"
#include "core/conversation/TaggedConversation.h"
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
    void smtpReply(const SmtpReply &r) override { smtp << r; }

public:
    QList<SmtpReply> smtp;
};

// Failures as "Kind: text" for comparisons.
QString describe(const Failure &f) { return QString::fromLatin1(failureKindName(f.kind)) + QStringLiteral(": ") + f.text; }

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
    QTest::addColumn<std::optional<int>>("value");
    const std::optional<int> none;
    QTest::newRow("word 2 of +OK 12 messages") << QByteArray("+OK 12 messages\r\n") << 2 << std::optional<int>(12);
    QTest::newRow("word 1") << QByteArray("250 ok") << 1 << std::optional<int>(250);
    QTest::newRow("word 4") << QByteArray("* 7 EXISTS 9") << 4 << std::optional<int>(9);
    QTest::newRow("ends at CR") << QByteArray("* 7\r\n") << 2 << std::optional<int>(7);
    QTest::newRow("ends at LF") << QByteArray("+OK 3\nrest") << 2 << std::optional<int>(3);
    QTest::newRow("minus one is a number") << QByteArray("+OK -1") << 2 << std::optional<int>(-1);
    QTest::newRow("only +OK") << QByteArray("+OK") << 2 << none;
    QTest::newRow("not numeric") << QByteArray("+OK many") << 2 << none;
    QTest::newRow("longer than 10") << QByteArray("+OK 12345678901") << 2 << none;
    QTest::newRow("10 digits is fine") << QByteArray("+OK 1234567890") << 2 << std::optional<int>(1234567890);
    QTest::newRow("10 digits beyond int") << QByteArray("+OK 9999999999") << 2 << none;
    QTest::newRow("two blanks: empty word") << QByteArray("+OK  5") << 2 << none;
    QTest::newRow("leading blank: word 1 empty") << QByteArray(" 5") << 1 << none;
    QTest::newRow("word 0") << QByteArray("5") << 0 << none;
    QTest::newRow("empty") << QByteArray() << 1 << none;
}

void TestReplyLines::replyNumber()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, n);
    QFETCH(std::optional<int>, value);
    ScriptedDialogs d;
    QCOMPARE(ReplyNumber(reply, n), value);
    QVERIFY(d.shown.isEmpty()); // the caller decides what to show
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
    void openFailureIsReported();
    void peerCloseIsReported();
    void keepAlive();
    void commandObjects();
    void authenticationThenTheCommandAgain();
    void repliesHaveCaps_data();
    void repliesHaveCaps();
    void smtpRepliesWhole();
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
    // Send or fail: a command holding CR or LF is never sent and ends the conversation.
    for (const QByteArray &bad : {QByteArray("user bob\r\npass x"), QByteArray("rcpt to:<a@b>\n"), QByteArray("a\rb")}) {
        ScriptedDialogs d;
        Recorder r(new FakeSocket);
        FakeSocket *s = connectFake(r);
        QSignalSpy failed(&r, &Conversation::failed);
        QVERIFY(!r.sendCommand(bad));
        QCOMPARE(s->written(), QByteArray());
        QCOMPARE(describe(r.failure()), QStringLiteral("Local: The command text holds a line break and was not sent."));
        QCOMPARE(failed.count(), 1);
        QVERIFY(r.isEnded());
        QVERIFY(!r.isRunning());
        QVERIFY(!r.sendCommand("noop")); // nothing more after the end
        QCOMPARE(d.messages(), QStringList{}); // the conversation shows nothing itself
    }
    // Bulk data is never checked for line breaks.
    Recorder r(new FakeSocket);
    FakeSocket *s = connectFake(r);
    QVERIFY(r.sendRaw("line 1\r\nline 2\r\n.\r\n"));
    QCOMPARE(s->written(), QByteArray("line 1\r\nline 2\r\n.\r\n"));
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
    QCOMPARE(describe(failed.first().first().value<Failure>()), QStringLiteral("TimedOut: Time Out!"));
    QCOMPARE(d.messages(), QStringList{});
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
    QCOMPARE(describe(r.failure()), QStringLiteral("TimedOut: Time Out!"));
    QVERIFY(!s->isConnected());
}

void TestConversation::openFailureIsReported()
{
    ScriptedDialogs d;
    Recorder r(new FakeSocket);
    QSignalSpy failed(&r, &Conversation::failed);
    static_cast<FakeSocket *>(r.socket())->failNextOpen(QStringLiteral("Connection refused by mail.test, port 110."));
    r.open(QStringLiteral("mail.test"), 110);
    QVERIFY(r.isRunning());
    QVERIFY(failed.wait(1000));
    QCOMPARE(describe(r.failure()), QStringLiteral("Connect: Connection refused by mail.test, port 110."));
    QVERIFY(!r.isRunning());
    QCOMPARE(d.messages(), QStringList{});
    // A name that does not resolve, over the real socket.
    Recorder real(new TcpClientSocket);
    QSignalSpy realFailed(&real, &Conversation::failed);
    real.open(QStringLiteral("no-such-host.invalid"), 110);
    QVERIFY(realFailed.wait(10000));
    QCOMPARE(real.failure().kind, Failure::Kind::Lookup);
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
    QCOMPARE(describe(r.failure()), QStringLiteral("Lost: Disconnected from server!"));
    // In the closing state the same close is the successful end.
    Recorder closing(new FakeSocket);
    QSignalSpy finished(&closing, &Conversation::finished);
    FakeSocket *c = connectFake(closing);
    closing.setState(Conversation::ClosingState);
    c->serverCloses();
    QCOMPARE(finished.count(), 1);
    QVERIFY(closing.isEnded());
}

void TestConversation::keepAlive()
{
    Recorder r(new FakeSocket);
    r.setKeepAlive(20, "noop");
    FakeSocket *s = connectFake(r);
    r.setState(5);
    r.setBusy(true);
    QTest::qWait(80);
    QCOMPARE(s->written(), QByteArray()); // a running command: nothing is sent
    r.setBusy(false);
    QTRY_VERIFY_WITH_TIMEOUT(s->written().startsWith("noop\r\n"), 2000);
    QTest::qWait(80);
    // One keep-alive at a time: the next waits for the reply of the one before.
    QCOMPARE(s->written(), QByteArray("noop\r\n"));
    QCOMPARE(r.state(), 5); // the keep-alive never touches the conversation's state
    r.setKeepAlive(0, {});
    // A user command sent while the keep-alive's reply is outstanding, which expects a block:
    // the keep-alive's reply is a line of its own, the block is the command's.
    r.setBusy(true);
    r.sendCommand("list");
    r.expectMultiLine();
    s->serverSendsAt("+OK\r\n1 120\r\n..2 200\r\n.\r\n", {3});
    QCOMPARE(r.lines, QList<QByteArray>{});
    QCOMPARE(r.blocks, (QList<QList<QByteArray>>{{"1 120", ".2 200"}}));
    QCOMPARE(r.state(), 5);
}

void TestConversation::commandObjects()
{
    Recorder r(new FakeSocket);
    FakeSocket *s = connectFake(r);
    QStringList got;
    auto record = [&got](const QByteArray &status, const QList<QByteArray> &block) {
        got << QString::fromLatin1(status + (block.isEmpty() ? "" : " | " + block.join(" | ")));
    };
    const auto positive = [](const QByteArray &status) { return status.startsWith('+'); };
    r.command({"stat", false, {}, record});
    r.command({"list", false, positive, record});
    r.command({"retr 9", false, positive, record});
    // One at a time: each goes when the one before is answered.
    QCOMPARE(s->takeWritten(), QByteArray("stat\r\n"));
    s->serverSendsAt("+OK 2 320\r\n", {4});
    QCOMPARE(s->takeWritten(), QByteArray("list\r\n"));
    s->serverSendsAt("+OK\r\n1 120\r\n2 200\r\n.\r\n-ERR no such message\r\n+OK after\r\n", {9, 20});
    QCOMPARE(s->takeWritten(), QByteArray("retr 9\r\n"));
    QCOMPARE(got, (QStringList{"+OK 2 320", "+OK | 1 120 | 2 200", "-ERR no such message"}));
    QCOMPARE(r.pendingCommands(), 0);
    QCOMPARE(r.lines, QList<QByteArray>{"+OK after"}); // not a command's reply
}

void TestConversation::authenticationThenTheCommandAgain()
{
    // NNTP: a 480 asks for AUTHINFO; the refused command is sent again once, its reply goes to its handler.
    Recorder r(new FakeSocket);
    FakeSocket *s = connectFake(r);
    QStringList got;
    auto record = [&got](const QByteArray &status, const QList<QByteArray> &) { got << QString::fromLatin1(status); };
    r.setAuthenticator([](const QByteArray &status) { return status.startsWith("480"); }, [&] {
        return QList<LineCommand>{{"AUTHINFO USER tester", false, {}, record}, {"AUTHINFO PASS secret42", true, {}, record}};
    });
    r.command({"GROUP test.one", false, {}, record});
    s->serverSends("480 Authentication required\r\n");
    s->serverSends("381 Password required\r\n");
    s->serverSends("281 Authentication accepted\r\n");
    s->serverSends("480 Authentication required\r\n"); // refused again: no third try
    QCOMPARE(s->written(), QByteArray("GROUP test.one\r\nAUTHINFO USER tester\r\nAUTHINFO PASS secret42\r\n"
                                      "GROUP test.one\r\n"));
    QCOMPARE(got, (QStringList{"381 Password required", "281 Authentication accepted", "480 Authentication required"}));
}

void TestConversation::repliesHaveCaps_data()
{
    QTest::addColumn<int>("framing");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("line") << int(Conversation::Framing::Line) << QByteArray("+OK ");
    QTest::newRow("block line") << int(Conversation::Framing::MultiLine) << QByteArray("1 ");
    QTest::newRow("smtp reply") << int(Conversation::Framing::Smtp) << QByteArray("250-");
    QTest::newRow("raw data not taken") << int(Conversation::Framing::Raw) << QByteArray("x");
}

void TestConversation::repliesHaveCaps()
{
    // A reply without its line end is never held without limit: past the cap it is a bad reply.
    QFETCH(int, framing);
    QFETCH(QByteArray, start);
    Recorder r(new FakeSocket);
    FakeSocket *s = connectFake(r);
    switch (Conversation::Framing(framing)) {
    case Conversation::Framing::MultiLine: r.expectMultiLine(); break;
    case Conversation::Framing::Smtp: r.expectSmtp(); break;
    case Conversation::Framing::Raw: r.expectRaw(); break;
    default: break;
    }
    s->serverSends(start);
    const QByteArray piece(64 * 1024, 'a');
    for (int i = 0; i < 64 && !r.isEnded(); ++i) // up to 4 MiB
        s->serverSends(piece);
    QVERIFY(r.isEnded());
    QCOMPARE(r.failure().kind, Failure::Kind::BadReply);
    QVERIFY2(r.failure().text.startsWith(QLatin1String("The server's reply could not be read.")), qPrintable(r.failure().text));
    QVERIFY(r.pending().size() <= 2 * Conversation::RawCap);
}

void TestConversation::smtpRepliesWhole()
{
    const QByteArray stream = "250-smtp.test hello\r\n250-PIPELINING\r\n250 8BITMIME\r\n354 go ahead\r\n";
    for (int cut = 0; cut < stream.size(); ++cut) {
        Recorder r(new FakeSocket);
        FakeSocket *s = connectFake(r);
        r.expectSmtp();
        s->serverSendsAt(stream, cut ? QList<int>{cut} : QList<int>{});
        QCOMPARE(r.smtp.size(), 2);
        QCOMPARE(r.smtp[0].code, 250);
        QCOMPARE(r.smtp[0].lines, (QList<QByteArray>{"smtp.test hello", "PIPELINING", "8BITMIME"}));
        QCOMPARE(r.smtp[1].code, 354);
    }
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
    s->serverSendsAt("+OK\r\n+OK 2 m", {1, 4});
    s->serverSends("essages\r\n");
    QCOMPARE(log.data(), QByteArray("S: +OK ready\nC: user anne\nC: pass ********\nS: +OK\nS: +OK 2 messages\n"));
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

// An IMAP session: records the untagged responses that reach the mailbox state.
class Mailbox : public TaggedConversation {
public:
    using TaggedConversation::TaggedConversation;
    QStringList untagged;
    using TaggedConversation::submit;

protected:
    void untaggedResponse(const ImapResponse &r) override
    {
        untagged << QString::fromLatin1(QByteArray::number(r.number()) + ' ' + r.keyword() + r.status());
    }
};

FakeSocket *connectMailbox(Mailbox &m)
{
    auto *s = static_cast<FakeSocket *>(m.socket());
    s->autoConnect = false;
    m.open(QStringLiteral("imap.test"), 143);
    s->connectNow();
    return s;
}

QString outcomeName(TaggedCommand::Outcome o)
{
    switch (o) {
    case TaggedCommand::Outcome::Ok: return QStringLiteral("OK");
    case TaggedCommand::Outcome::No: return QStringLiteral("NO");
    case TaggedCommand::Outcome::Bad: return QStringLiteral("BAD");
    case TaggedCommand::Outcome::Lost: return QStringLiteral("Lost");
    }
    return {};
}

class TestTaggedConversation : public QObject {
    Q_OBJECT
private slots:
    void oneOutcomePerCommandAndUntaggedToTheMailbox();
    void keepAliveHasItsOwnTag();
    void literalsWaitForTheContinuation();
    void literalPlusGoesAtOnce();
    void unknownTagIsABadReply();
};

void TestTaggedConversation::oneOutcomePerCommandAndUntaggedToTheMailbox()
{
    Mailbox m(new FakeSocket);
    m.tags().restart(2);
    FakeSocket *s = connectMailbox(m);
    QStringList outcomes;
    auto record = [&outcomes](const QByteArray &name) {
        return [&outcomes, name](TaggedCommand::Outcome o, const ImapResponse &) { outcomes << name + ' ' + outcomeName(o); };
    };
    s->serverSends("* OK ready\r\n");
    QCOMPARE(m.submit({"select inbox", false, {}, record("select")}), QByteArray("2"));
    QCOMPARE(m.submit({"fetch 1 (flags)", false, {}, record("fetch")}), QByteArray("3"));
    QCOMPARE(m.submit({"store 9 +flags (\\Deleted)", false, {}, record("store")}), QByteArray("4"));
    QCOMPARE(s->takeWritten(), QByteArray("2 select inbox\r\n3 fetch 1 (flags)\r\n4 store 9 +flags (\\Deleted)\r\n"));
    // Untagged data reaches the mailbox whichever command runs; tagged replies end their own command.
    s->serverSendsAt("* 3 EXISTS\r\n* 1 RECENT\r\n2 OK [READ-WRITE] done\r\n* 1 FETCH (FLAGS (\\Seen))\r\n"
                     "* 2 EXPUNGE\r\n4 NO no such message\r\n3 OK done\r\n", {5, 40, 77});
    QCOMPARE(m.untagged, (QStringList{"-1 OK", "3 EXISTS", "1 RECENT", "1 FETCH", "2 EXPUNGE"}));
    QCOMPARE(outcomes, (QStringList{"select OK", "store NO", "fetch OK"}));
    QCOMPARE(m.pendingTagged(), 0);
    // A command still waiting when the connection goes gets Lost, once.
    m.submit({"check", false, {}, record("check")});
    s->serverCloses();
    QCOMPARE(outcomes.last(), QStringLiteral("check Lost"));
    QCOMPARE(outcomes.size(), 4);
    QCOMPARE(m.failure().kind, Failure::Kind::Lost);
}

void TestTaggedConversation::keepAliveHasItsOwnTag()
{
    Mailbox m(new FakeSocket);
    m.tags().restart(2);
    m.setKeepAlive(20, "noop");
    FakeSocket *s = connectMailbox(m);
    m.setState(7);
    QTRY_COMPARE_WITH_TIMEOUT(s->written(), QByteArray("2 noop\r\n"), 2000);
    QStringList outcomes;
    m.setBusy(true);
    m.submit({"uid search all", false, {}, [&](TaggedCommand::Outcome o, const ImapResponse &r) {
                  outcomes << outcomeName(o) + ' ' + QString::fromLatin1(r.tag());
              }});
    // The NOOP's reply comes first and ends only the NOOP; the search's reply ends the search.
    s->serverSends("* 4 EXISTS\r\n2 OK NOOP completed\r\n* SEARCH 1 2\r\n3 OK Search completed\r\n");
    QCOMPARE(outcomes, QStringList{"OK 3"});
    QCOMPARE(m.untagged, (QStringList{"4 EXISTS", "-1 SEARCH"}));
    QCOMPARE(m.state(), 7);
}

void TestTaggedConversation::literalsWaitForTheContinuation()
{
    Mailbox m(new FakeSocket);
    m.tags().restart(5);
    FakeSocket *s = connectMailbox(m);
    QStringList outcomes;
    TaggedCommand append{"append Sent ", false, {{"Subject: x\r\n\r\n.\r\nbody\r\n", {}}}, {}};
    append.done = [&](TaggedCommand::Outcome o, const ImapResponse &) { outcomes << outcomeName(o); };
    m.submit(append);
    m.submit({"noop", false, {}, {}}); // queued behind the literal
    QCOMPARE(s->takeWritten(), QByteArray("5 append Sent {23}\r\n"));
    s->serverSends("+ Ready for literal data\r\n");
    QCOMPARE(s->takeWritten(), QByteArray("Subject: x\r\n\r\n.\r\nbody\r\n\r\n6 noop\r\n"));
    s->serverSends("5 OK [APPENDUID 1 4] Append completed.\r\n");
    QCOMPARE(outcomes, QStringList{"OK"});
    // A literal the server refuses before its "+" is never sent; the queue moves on.
    TaggedCommand refused{"append Nowhere ", false, {{"data", {}}}, {}};
    refused.done = [&](TaggedCommand::Outcome o, const ImapResponse &) { outcomes << outcomeName(o); };
    m.submit(refused);
    m.submit({"noop", false, {}, {}});
    QCOMPARE(s->takeWritten(), QByteArray("7 append Nowhere {4}\r\n"));
    s->serverSends("6 OK\r\n7 NO [TRYCREATE] Mailbox doesn't exist\r\n");
    QCOMPARE(s->takeWritten(), QByteArray("8 noop\r\n"));
    QCOMPARE(outcomes, (QStringList{"OK", "NO"}));
}

void TestTaggedConversation::literalPlusGoesAtOnce()
{
    Mailbox m(new FakeSocket);
    m.setLiteralPlus(true);
    FakeSocket *s = connectMailbox(m);
    m.submit({"login ", true, {{"\xc3\xa4nne", " "}, {"p\xc3\xa4ss", {}}}, {}});
    QCOMPARE(s->written(), QByteArray("1 login {5+}\r\n\xc3\xa4nne {5+}\r\np\xc3\xa4ss\r\n"));
    // A line break in the command text around a literal is refused; the literal's bytes never are.
    Mailbox bad(new FakeSocket);
    FakeSocket *b = connectMailbox(bad);
    bad.submit({"append x ", false, {{"a\r\nb", " flags\r\nlogout"}}, {}});
    QCOMPARE(b->written(), QByteArray());
    QCOMPARE(bad.failure().kind, Failure::Kind::Local);
}

void TestTaggedConversation::unknownTagIsABadReply()
{
    Mailbox m(new FakeSocket);
    FakeSocket *s = connectMailbox(m);
    m.submit({"noop", false, {}, {}});
    s->serverSends("99 OK who asked\r\n");
    QCOMPARE(m.failure().kind, Failure::Kind::BadReply);
    // Garbage where a response should begin.
    Mailbox g(new FakeSocket);
    FakeSocket *gs = connectMailbox(g);
    gs->serverSends("\x01\x02 (((\r\n");
    QCOMPARE(g.failure().kind, Failure::Kind::BadReply);
}

ONDREL_TEST_CLASS(TestReplyLines)
ONDREL_TEST_CLASS(TestTaggedConversation)
ONDREL_TEST_CLASS(TestConversation)
#include "tst_conversation.moc"
