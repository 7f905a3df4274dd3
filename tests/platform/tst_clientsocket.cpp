#include "FakeServer.h"
#include "TestMain.h"
#include "platform/TcpClientSocket.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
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

namespace {

// A TLS server on 127.0.0.1 port 0 holding the test's certificate. It greets,
// answers "STARTTLS" with "220 go" and then starts TLS (the STARTTLS form
// greets in plain text), answers any other line with "250 ok", and keeps each
// line it read with whether it came encrypted.
class TlsPeer : public QSslServer {
public:
    enum class Mode { Immediate, StartTls };

    TlsPeer(Mode mode, const QSslCertificate &cert, const QSslKey &key) : m_mode(mode)
    {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(cert);
        c.setPrivateKey(key);
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        setSslConfiguration(c);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *t = nextPendingConnection())
                take(static_cast<QSslSocket *>(t));
        });
        listen(QHostAddress::LocalHost, 0);
    }

    QStringList lines; // "plain: text" or "tls: text"

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (m_mode == Mode::Immediate) {
            QSslServer::incomingConnection(descriptor); // handshake first, then pending
            return;
        }
        auto *s = new QSslSocket(this);
        s->setSslConfiguration(sslConfiguration());
        if (s->setSocketDescriptor(descriptor))
            addPendingConnection(s);
        else
            delete s;
    }

private:
    void take(QSslSocket *s)
    {
        connect(s, &QSslSocket::readyRead, this, [this, s] {
            while (s->canReadLine()) {
                const QByteArray line = s->readLine().trimmed();
                lines << (s->isEncrypted() ? QStringLiteral("tls: ") : QStringLiteral("plain: ")) +
                             QString::fromLatin1(line);
                if (line == "STARTTLS" && !s->isEncrypted()) {
                    s->write("220 go\r\n");
                    s->flush();
                    s->startServerEncryption();
                } else {
                    s->write("250 ok\r\n");
                }
            }
        });
        s->write("220 ready\r\n");
    }

    Mode m_mode;
};

// A relay between the client and a server that keeps every byte the client
// sent, as it went over the wire.
class Tap : public QTcpServer {
public:
    explicit Tap(quint16 target)
    {
        connect(this, &QTcpServer::newConnection, this, [this, target] {
            QTcpSocket *client = nextPendingConnection();
            auto *server = new QTcpSocket(this);
            connect(client, &QTcpSocket::readyRead, server, [this, client, server] {
                const QByteArray b = client->readAll();
                wire += b;
                server->write(b);
            });
            connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
            connect(client, &QTcpSocket::disconnected, server, [this, server] {
                clientGone = true;
                server->disconnectFromHost();
            });
            connect(server, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            server->connectToHost(QHostAddress::LocalHost, target);
        });
        listen(QHostAddress::LocalHost, 0);
    }
    // The relayed sockets go first: their last signals still reach a whole Tap.
    ~Tap() override
    {
        for (QTcpSocket *s : findChildren<QTcpSocket *>())
            s->disconnect();
    }
    QByteArray wire;
    bool clientGone = false;
};

QByteArray readLine(TcpClientSocket &s)
{
    QByteArray got;
    if (!QTest::qWaitFor([&] {
            got += s.readAll();
            return got.endsWith('\n');
        }, 5000))
        return "(nothing: " + got + ")";
    return got;
}

} // namespace

// TLS from the start and after STARTTLS against a loopback server holding a
// certificate made for the test: refused while the certificate is not trusted,
// through when it is added as a trusted one.
class TestClientSocketTls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void immediate_data();
    void immediate();
    void startTls_data();
    void startTls();
    void immediateTlsToAPlainServer_data();
    void immediateTlsToAPlainServer();

private:
    QTemporaryDir m_dir;
    QSslCertificate m_cert;
    QSslKey m_key;
};

void TestClientSocketTls::initTestCase()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("Qt has no TLS back end here");
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        QSKIP("openssl is not installed");
    QVERIFY(m_dir.isValid());
    const QString keyPath = m_dir.filePath(QStringLiteral("key.pem"));
    const QString certPath = m_dir.filePath(QStringLiteral("cert.pem"));
    QProcess p;
    p.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                      QStringLiteral("-nodes"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                      QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                      QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-keyout"), keyPath,
                      QStringLiteral("-out"), certPath});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
    QFile certFile(certPath), keyFile(keyPath);
    QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    m_cert = QSslCertificate(&certFile, QSsl::Pem);
    m_key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    QVERIFY(!m_cert.isNull());
    QVERIFY(!m_key.isNull());
}

void TestClientSocketTls::immediate_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::newRow("untrusted certificate") << false;
    QTest::newRow("certificate added as trusted") << true;
}

void TestClientSocketTls::immediate()
{
    QFETCH(bool, trusted);
    TlsPeer peer(TlsPeer::Mode::Immediate, m_cert, m_key);
    TcpClientSocket s;
    QSignalSpy connected(&s, &ClientSocket::connected);
    QSignalSpy encrypted(&s, &ClientSocket::encrypted);
    QSignalSpy tlsFailed(&s, &ClientSocket::tlsFailed);
    QSignalSpy openFailed(&s, &ClientSocket::openFailed);
    QSignalSpy gone(&s, &ClientSocket::disconnected);
    s.setImmediateTls(true);
    if (trusted)
        s.setCaCertificates({m_cert});
    s.setAddress(QStringLiteral("127.0.0.1"));
    s.setPort(QString::number(peer.serverPort()));
    s.open();
    if (trusted) {
        QVERIFY(connected.wait(5000));
        QVERIFY(s.isEncrypted());
        QCOMPARE(encrypted.count(), 1);
        QCOMPARE(readLine(s), QByteArray("220 ready\r\n"));
        s.write("noop\r\n");
        QCOMPARE(readLine(s), QByteArray("250 ok\r\n"));
        QCOMPARE(peer.lines, QStringList{"tls: noop"});
        QCOMPARE(tlsFailed.count(), 0);
        return;
    }
    QVERIFY(tlsFailed.wait(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!s.isConnected(), 5000);
    QTest::qWait(20); // room for a late second report
    QCOMPARE(tlsFailed.count(), 1);
    const QString text = tlsFailed.first().first().toString();
    QVERIFY2(text.contains(QLatin1String("not trusted")), qPrintable(text));
    QCOMPARE(connected.count(), 0);
    QCOMPARE(encrypted.count(), 0);
    QCOMPARE(openFailed.count(), 0);
    QCOMPARE(gone.count(), 0);
    QVERIFY(peer.lines.isEmpty());
}

void TestClientSocketTls::startTls_data() { immediate_data(); }

void TestClientSocketTls::startTls()
{
    QFETCH(bool, trusted);
    TlsPeer peer(TlsPeer::Mode::StartTls, m_cert, m_key);
    Tap tap(peer.serverPort());
    TcpClientSocket s;
    QSignalSpy connected(&s, &ClientSocket::connected);
    QSignalSpy encrypted(&s, &ClientSocket::encrypted);
    QSignalSpy tlsFailed(&s, &ClientSocket::tlsFailed);
    QSignalSpy gone(&s, &ClientSocket::disconnected);
    // A careless caller that goes on talking after the failure: nothing may leave in plain text.
    connect(&s, &ClientSocket::tlsFailed, &s, [&s] { s.write("pass secret42\r\n"); });
    if (trusted)
        s.setCaCertificates({m_cert});
    s.setAddress(QStringLiteral("127.0.0.1"));
    s.setPort(QString::number(tap.serverPort()));
    s.open();
    QVERIFY(connected.wait(5000));
    QCOMPARE(readLine(s), QByteArray("220 ready\r\n"));
    s.write("STARTTLS\r\n");
    QCOMPARE(readLine(s), QByteArray("220 go\r\n"));
    s.startTls();
    if (trusted) {
        QVERIFY(encrypted.wait(5000));
        QVERIFY(s.isEncrypted());
        s.write("noop\r\n");
        QCOMPARE(readLine(s), QByteArray("250 ok\r\n"));
        QCOMPARE(peer.lines, (QStringList{"plain: STARTTLS", "tls: noop"}));
        QVERIFY(!tap.wire.contains("noop"));
        QCOMPARE(tlsFailed.count(), 0);
        return;
    }
    QVERIFY(tlsFailed.wait(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!s.isConnected(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(tap.clientGone, 5000);
    QCOMPARE(tlsFailed.count(), 1);
    QCOMPARE(encrypted.count(), 0);
    QVERIFY2(!tap.wire.contains("secret42"), tap.wire.constData());
    QCOMPARE(s.write("quit\r\n"), qint64(-1));
    QCOMPARE(peer.lines, QStringList{"plain: STARTTLS"});
    QCOMPARE(gone.count(), 0);
}

void TestClientSocketTls::immediateTlsToAPlainServer_data()
{
    QTest::addColumn<QByteArray>("says");
    QTest::addColumn<bool>("closes");
    QTest::newRow("closes at once") << QByteArray() << true;
    QTest::newRow("greets in plain text") << QByteArray("+OK POP3 ready\r\n") << false;
    QTest::newRow("greets in plain text and closes") << QByteArray("+OK POP3 ready\r\n") << true;
}

void TestClientSocketTls::immediateTlsToAPlainServer()
{
    // A server on a port that the user took for a TLS one: a failure is reported
    // once, whatever the server does, and the connection never counts as made.
    QFETCH(QByteArray, says);
    QFETCH(bool, closes);
    QTcpServer plain;
    plain.listen(QHostAddress::LocalHost, 0);
    connect(&plain, &QTcpServer::newConnection, &plain, [&] {
        QTcpSocket *c = plain.nextPendingConnection();
        c->write(says);
        c->flush();
        if (closes)
            c->disconnectFromHost();
    });
    TcpClientSocket s;
    QSignalSpy connected(&s, &ClientSocket::connected);
    QSignalSpy tlsFailed(&s, &ClientSocket::tlsFailed);
    QSignalSpy openFailed(&s, &ClientSocket::openFailed);
    QSignalSpy gone(&s, &ClientSocket::disconnected);
    s.setImmediateTls(true);
    s.setAddress(QStringLiteral("127.0.0.1"));
    s.setPort(QString::number(plain.serverPort()));
    s.open();
    QTRY_COMPARE_WITH_TIMEOUT(tlsFailed.count() + openFailed.count(), 1, 5000);
    QTest::qWait(20); // room for a late second report
    QCOMPARE(tlsFailed.count() + openFailed.count() + gone.count(), 1);
    QCOMPARE(connected.count(), 0);
}

ONDREL_TEST_CLASS(TestClientSocketTls)
#include "tst_clientsocket.moc"
