// The test harness itself: the scripted server and the default dialogs must
// fail a test that strays from its script. Each fault is played by a class of
// deliberate failures, run in a child process and judged by its output.

#include "FakeServer.h"
#include "TestMain.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace ondrel;
using ondrel::test::FakeServer;

namespace {

// A bare client: connects, and hands over what it receives, one entry per receive.
struct Client {
    explicit Client(const FakeServer &server)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { receives << socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        socket.waitForConnected(5000);
    }
    bool waitFor(const QByteArray &text)
    {
        return QTest::qWaitFor([&] { return receives.join().contains(text); }, 5000);
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    QTcpSocket socket;
    QList<QByteArray> receives;
};

} // namespace

// Every function here must fail; TestHarness runs them.
class HarnessFaults : public QObject {
    Q_OBJECT
private slots:
    void wrongLine()
    {
        FakeServer server({"S: hi", "C: user anne", "S: +OK"});
        Client c(server);
        QVERIFY(c.waitFor("hi\r\n"));
        c.send("user bob\r\n");
        QTRY_VERIFY(c.socket.state() == QAbstractSocket::UnconnectedState); // the server drops it
    }
    void bareLineFeed()
    {
        FakeServer server({"C: quit"});
        Client c(server);
        c.send("quit\n");
        QTest::qWait(50);
    }
    void lineWhileSending()
    {
        FakeServer server({"S: hi", "C: a", "S: one", "C: b"});
        Client c(server);
        QVERIFY(c.waitFor("hi\r\n"));
        c.send("a\r\nb\r\n"); // b before the server's "one"
        QTest::qWait(50);
    }
    void lineAfterTheEnd()
    {
        FakeServer server({"S: hi"});
        Client c(server);
        QVERIFY(c.waitFor("hi\r\n"));
        c.send("quit\r\n");
        QTest::qWait(50);
    }
    void stepsLeft()
    {
        FakeServer server({"S: hi", "C: quit", "S: bye"});
        Client c(server);
        QVERIFY(c.waitFor("hi\r\n"));
        c.socket.disconnectFromHost();
        QTest::qWait(50);
    }
    void unfinishedLine()
    {
        FakeServer server({"C: quit"});
        Client c(server);
        c.send("qu");
        c.socket.disconnectFromHost();
        QTest::qWait(50);
    }
    void unknownStep() { FakeServer server({"S: hi", "Q: what"}); }
    void neverConnected() { FakeServer server({"S: hi"}); }
    void unscriptedMessage() { showMessage(QStringLiteral("Hello there")); }
    void unscriptedQuestion()
    {
        // Declined, so that nothing goes on as if the user had agreed.
        QVERIFY(!confirmYesNo(Dialogs::Kind::Confirmation, QStringLiteral("Delete"), QStringLiteral("Delete it?")));
        QVERIFY(!Dialogs::instance().input(QStringLiteral("Name"), QStringLiteral("Your name:"), {}));
    }
};

static ::ondrel::test::Registrar harnessFaults("HarnessFaults", [] { return new HarnessFaults; }, true);

class TestHarness : public QObject {
    Q_OBJECT
private slots:
    void faultsFail_data();
    void faultsFail();
    void scriptPlayedThrough();
};

void TestHarness::faultsFail_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QStringList>("failures"); // each FAIL! line, after the function's name
    QTest::newRow("wrong line") << "wrongLine"
                                << QStringList{R"(FakeServer step 2 of 3: expected "user anne\r\n", received "user bob\r\n")"};
    QTest::newRow("line feed alone") << "bareLineFeed"
                                     << QStringList{R"(FakeServer step 1 of 1: expected "quit\r\n", received "quit\n")"};
    QTest::newRow("line while the script sends")
        << "lineWhileSending"
        << QStringList{R"(FakeServer step 3 of 4: the script sends "S: one" but the client sent "b\r\n" (unknown step))"};
    QTest::newRow("line after the end")
        << "lineAfterTheEnd"
        << QStringList{R"(FakeServer: the script has ended (1 steps), unknown step for the client's line "quit\r\n")"};
    QTest::newRow("steps left") << "stepsLeft"
                                << QStringList{R"(FakeServer: the script was not finished: at step 2 of 3, "C: quit"; )"
                                               R"(the client closed the connection)"};
    QTest::newRow("unfinished line")
        << "unfinishedLine"
        << QStringList{R"(FakeServer at step 1 of 1, "C: quit": the client closed with an unfinished line "qu")"};
    QTest::newRow("unknown step") << "unknownStep" << QStringList{R"(FakeServer: step 2 is an unknown step: "Q: what")"};
    QTest::newRow("never connected")
        << "neverConnected"
        << QStringList{R"(FakeServer: the script was not finished: at step 1 of 1, "S: hi"; the client never connected)"};
    QTest::newRow("unscripted message") << "unscriptedMessage"
                                        << QStringList{R"(Unscripted dialog (message): "Hello there")"};
    QTest::newRow("unscripted question")
        << "unscriptedQuestion"
        << QStringList{R"(Unscripted dialog (question) "Delete": "Delete it?")",
                       R"(Unscripted dialog (input) "Name": "Your name:")"};
}

void TestHarness::faultsFail()
{
    QFETCH(QString, function);
    QFETCH(QStringList, failures);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-class"), QStringLiteral("HarnessFaults"), function});
    QVERIFY(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAll());
    QVERIFY2(p.exitCode() != 0, qPrintable(out));
    QStringList got;
    const QString head = QStringLiteral("FAIL!  : HarnessFaults::%1() ").arg(function);
    for (const QString &line : out.split(u'\n')) {
        if (line.startsWith(head))
            got << line.mid(head.size());
    }
    QCOMPARE(got, failures);
}

void TestHarness::scriptPlayedThrough()
{
    // A client that keeps to the script: pieces arrive as separate receives,
    // patterns match, the server closes, and nothing is reported.
    FakeServer server({"S~ hi", "C: user anne", "R: +O", "S: K", "C~ Date: *", "C: ", "S: bye", "X"});
    QSignalSpy done(&server, &FakeServer::done);
    Client c(server);
    QVERIFY(c.waitFor("hi\r\n"));
    QVERIFY2(c.receives.size() >= 2, qPrintable(QString::number(c.receives.size()))); // one byte per write
    c.receives.clear();
    c.send("user anne\r\n");
    QVERIFY(c.waitFor("+OK\r\n"));
    QVERIFY(c.receives.size() >= 2); // "+O", then "K" CR LF
    c.send("Date: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\n");
    QVERIFY(c.waitFor("bye\r\n"));
    QTRY_VERIFY(c.socket.state() == QAbstractSocket::UnconnectedState);
    QVERIFY2(server.finished(), server.report());
    QCOMPARE(done.count(), 1);
    QCOMPARE(server.receivedLines(), (QList<QByteArray>{"user anne", "Date: Mon, 1 Jan 2024 10:00:00 +0000", ""}));
}

ONDREL_TEST_CLASS(TestHarness)
#include "tst_harness.moc"
