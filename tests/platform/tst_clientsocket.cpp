#include "FakeServer.h"
#include "TestMain.h"
#include "platform/TcpClientSocket.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace ondrel;
using ondrel::test::FakeServer;

class TestTcpClientSocket : public QObject {
    Q_OBJECT
private slots:
    void talksToAServer();
    void shortStringReadsAtMost255Bytes();
    void openFailures_data();
    void openFailures();
    void reopenIsQuiet();
    void countDownFiresAfterSilence();
    void activityRestartsTheCountDown();
};

void TestTcpClientSocket::talksToAServer()
{
    FakeServer server({QStringLiteral("S: +OK hello"), QStringLiteral("C: user x"), QStringLiteral("S: +OK bye"),
                       QStringLiteral("X")});
    TcpClientSocket s;
    QSignalSpy connected(&s, &ClientSocket::connected);
    QSignalSpy read(&s, &ClientSocket::readyRead);
    QSignalSpy gone(&s, &ClientSocket::disconnected);
    s.setAddress(QStringLiteral("127.0.0.1"));
    s.setPort(QString::number(server.port()));
    s.open();
    QVERIFY(connected.wait(5000));
    QVERIFY(s.isConnected());
    QCOMPARE(s.localAddress(), QStringLiteral("127.0.0.1"));
    QTRY_VERIFY_WITH_TIMEOUT(s.bytesAvailable() >= 11, 5000);
    QCOMPARE(s.readAll(), QByteArray("+OK hello\r\n"));
    QCOMPARE(s.write("user x\r\n"), qint64(8));
    QTRY_VERIFY_WITH_TIMEOUT(gone.count() == 1, 5000);
    QCOMPARE(s.readAll(), QByteArray("+OK bye\r\n"));
    QCOMPARE(server.receivedLines(), QList<QByteArray>{"user x"});
    QVERIFY(!s.isConnected());
    QCOMPARE(s.write("late\r\n"), qint64(-1));
}

void TestTcpClientSocket::shortStringReadsAtMost255Bytes()
{
    FakeServer server({QStringLiteral("R: ") + QString(300, u'a')});
    TcpClientSocket s;
    s.setAddress(QStringLiteral("127.0.0.1"));
    s.setPort(QString::number(server.port()));
    s.open();
    QTRY_VERIFY_WITH_TIMEOUT(s.bytesAvailable() >= 300, 5000);
    QCOMPARE(s.readShortString().size(), 255);
    QCOMPARE(s.read(1000).size(), 45);
    QCOMPARE(s.read(10), QByteArray());
}

void TestTcpClientSocket::openFailures_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("textPart");
    // A port nobody listens on: bind one, note it, close it again.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString closed = QString::number(probe.serverPort());
    probe.close();
    QTest::newRow("refused") << "127.0.0.1" << closed << "Connection refused";
    QTest::newRow("port not a number") << "127.0.0.1" << "pop3" << "Invalid port";
    QTest::newRow("port out of range") << "127.0.0.1" << "70000" << "Invalid port";
    // A name the resolver refuses before asking any name server (no traffic leaves the machine).
    QTest::newRow("unresolvable name") << "no such host" << "110" << "no such host";
}

void TestTcpClientSocket::openFailures()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, textPart);
    TcpClientSocket s;
    QSignalSpy failed(&s, &ClientSocket::openFailed);
    s.setAddress(host);
    s.setPort(port);
    s.open();
    QTRY_VERIFY_WITH_TIMEOUT(failed.count() == 1, 15000);
    const QString text = failed.first().first().toString();
    QVERIFY2(text.contains(textPart), qPrintable(text));
    QVERIFY(!s.isConnected());
}

void TestTcpClientSocket::reopenIsQuiet()
{
    FakeServer first({}); // says nothing: the client leaves it for the second
    FakeServer second({QStringLiteral("S: two")});
    TcpClientSocket s;
    QSignalSpy connected(&s, &ClientSocket::connected);
    QSignalSpy gone(&s, &ClientSocket::disconnected);
    s.setAddress(QStringLiteral("127.0.0.1"));
    s.setPort(QString::number(first.port()));
    s.open();
    QVERIFY(connected.wait(5000));
    s.setPort(QString::number(second.port()));
    s.open(); // the old connection goes without a disconnected() for the new one
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(s.bytesAvailable() >= 5, 5000);
    QCOMPARE(s.readAll(), QByteArray("two\r\n"));
    QCOMPARE(gone.count(), 0);
}

void TestTcpClientSocket::countDownFiresAfterSilence()
{
    FakeServer server({QStringLiteral("S: hi")});
    TcpClientSocket s;
    QSignalSpy timedOut(&s, &ClientSocket::timedOut);
    QSignalSpy read(&s, &ClientSocket::readyRead);
    s.setTimeOutMs(40);
    s.setAddress(QStringLiteral("127.0.0.1"));
    s.setPort(QString::number(server.port()));
    s.open();
    QVERIFY(read.wait(5000));
    QElapsedTimer sinceGreeting;
    sinceGreeting.start();
    QVERIFY(timedOut.wait(5000));
    QVERIFY2(sinceGreeting.elapsed() >= 38, QByteArray::number(sinceGreeting.elapsed()));
    QCOMPARE(timedOut.count(), 1);
    // The count-down fires once; a silent connection stays silent.
    QTest::qWait(60);
    QCOMPARE(timedOut.count(), 1);
}

void TestTcpClientSocket::activityRestartsTheCountDown()
{
    FakeServer server({QStringLiteral("S: hi"), QStringLiteral("C: a"), QStringLiteral("C: a"), QStringLiteral("C: a")});
    TcpClientSocket s;
    QSignalSpy timedOut(&s, &ClientSocket::timedOut);
    QSignalSpy read(&s, &ClientSocket::readyRead);
    constexpr int TimeOutMs = 80;
    s.setTimeOutMs(TimeOutMs);
    s.setAddress(QStringLiteral("127.0.0.1"));
    s.setPort(QString::number(server.port()));
    s.open();
    QVERIFY(read.wait(5000));
    // Writes 40 ms apart keep the connection alive past a time-out. A pause
    // that a busy machine stretched beyond the time-out may fire it: only the
    // pauses that stayed short are judged.
    QElapsedTimer sinceActivity;
    sinceActivity.start();
    qsizetype allowed = 0;
    for (int i = 0; i < 3; ++i) {
        QTest::qWait(TimeOutMs / 2);
        if (sinceActivity.elapsed() >= TimeOutMs - 5)
            allowed = timedOut.count();
        QCOMPARE(timedOut.count(), allowed);
        s.write("a\r\n");
        sinceActivity.restart();
    }
    s.setTimeOutMs(0);
    QTRY_VERIFY2(server.finished(), server.report());
    QTest::qWait(TimeOutMs + 40);
    QCOMPARE(timedOut.count(), allowed);
    // Seconds, as the program sets them, are the same count-down.
    s.setTimeOut(20);
    QCOMPARE(s.timeOutMs(), 20000);
    QCOMPARE(s.timeOut(), 20);
}

ONDREL_TEST_CLASS(TestTcpClientSocket)
#include "tst_clientsocket.moc"
