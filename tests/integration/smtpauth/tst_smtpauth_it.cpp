#include "ComposeFixture.h"
#include "ServersEnv.h"
#include "TestMain.h"

#include "platform/TcpClientSocket.h"
#include "servers/smtp/SmtpSubmission.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// A relay to the real server that takes PLAIN out of the mechanisms its EHLO reply announces, so that the
// client logs in with AUTH LOGIN; every other byte passes unchanged both ways.
class LoginOnlyRelay : public QObject {
public:
    LoginOnlyRelay(const QString &host, quint16 port) : m_host(host), m_port(port)
    {
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_listener.nextPendingConnection())
                relay(client);
        });
        m_listener.listen(QHostAddress::LocalHost);
    }
    quint16 port() const { return m_listener.serverPort(); }

private:
    void relay(QTcpSocket *client)
    {
        auto *server = new QTcpSocket(client);
        auto pending = std::make_shared<QByteArray>();
        connect(client, &QTcpSocket::readyRead, server, [client, server] { server->write(client->readAll()); });
        connect(server, &QTcpSocket::readyRead, client, [client, server, pending] {
            *pending += server->readAll();
            qsizetype end;
            while ((end = pending->indexOf('\n')) >= 0) {
                QByteArray line = pending->left(end + 1);
                pending->remove(0, end + 1);
                if (line.mid(3).toUpper().startsWith(" AUTH ") || line.mid(3).toUpper().startsWith("-AUTH "))
                    line.replace(" PLAIN", "");
                client->write(line);
            }
        });
        connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        server->connectToHost(m_host, m_port);
    }

    QTcpServer m_listener;
    QString m_host;
    quint16 m_port;
};

// A message from tester to tester with a subject of its own.
Draft draftToTester(ComposeFixture &fx, const QString &body)
{
    fx.s.user = QStringLiteral("tester");
    fx.s.mailHost = QStringLiteral("localhost");
    Draft d;
    d.to = QStringLiteral("tester@localhost");
    d.subject = QStringLiteral("ondrel smtp auth it %1").arg(QRandomGenerator::global()->generate());
    d.bodyText = body;
    return d;
}

} // namespace

// Submission with AUTH to a real python3-aiosmtpd that requires it (PLAIN or LOGIN, user tester): what is
// accepted lands in its Maildir and is read back by Python's email; a wrong password is refused with the
// server's own text and stores nothing; the password shows in no transcript and no output.
class TestSmtpAuthAgainstServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void authenticated_data();
    void authenticated();
    void tool();

private:
    struct Sent {
        QString failure; // empty on success
        QByteArray transcript;
        QByteArray messageId;
        QString subject;
    };
    Sent send(const QByteArray &password, bool loginOnly, const QByteArray &body);
    QString findDelivered(const QByteArray &messageId, int waitMs);
    static void checkNoSecret(const QByteArray &text, const QByteArray &password);

    ServersEnv m_env;
    std::unique_ptr<LoginOnlyRelay> m_relay;
};

void TestSmtpAuthAgainstServer::initTestCase()
{
    if (!m_env.load())
        QSKIP(qPrintable(m_env.error()));
    if (m_env.port(QStringLiteral("ONDREL_SMTP_AUTH_PORT")) == 0)
        QSKIP("no ONDREL_SMTP_AUTH_PORT in the servers' settings: the SMTP AUTH server does not run");
    QVERIFY(QDir(m_env.value(QStringLiteral("ONDREL_SMTP_AUTH_MAILDIR"))).exists());
    m_relay = std::make_unique<LoginOnlyRelay>(m_env.value(QStringLiteral("ONDREL_HOST")),
                                               m_env.port(QStringLiteral("ONDREL_SMTP_AUTH_PORT")));
    QVERIFY(m_relay->port() > 0);
}

QString TestSmtpAuthAgainstServer::findDelivered(const QByteArray &messageId, int waitMs)
{
    const QString maildir = m_env.value(QStringLiteral("ONDREL_SMTP_AUTH_MAILDIR"));
    QString found;
    (void)QTest::qWaitFor([&] {
        for (const char *sub : {"new", "cur", "tmp"}) {
            QDirIterator it(maildir + u'/' + QLatin1String(sub), QDir::Files);
            while (it.hasNext()) {
                QFile f(it.next());
                if (f.open(QIODevice::ReadOnly) && f.read(64 * 1024).contains("Message-ID: " + messageId)) {
                    found = f.fileName();
                    return true;
                }
            }
        }
        return false;
    }, waitMs);
    return found;
}

void TestSmtpAuthAgainstServer::checkNoSecret(const QByteArray &text, const QByteArray &password)
{
    QVERIFY2(!text.contains(password), text.constData());
    QVERIFY2(!text.contains(password.toBase64()), text.constData());
    QVERIFY2(!text.contains(QByteArray('\0' + QByteArray("tester") + '\0' + password).toBase64()), text.constData());
}

TestSmtpAuthAgainstServer::Sent TestSmtpAuthAgainstServer::send(const QByteArray &password, bool loginOnly,
                                                               const QByteArray &body)
{
    Sent out;
    ComposeFixture fx;
    const Draft d = draftToTester(fx, QString::fromLatin1(body));
    out.subject = d.subject;
    const WriteResult r = fx.write(d);
    if (!r.ok()) {
        out.failure = r.failure.text;
        return out;
    }
    out.messageId = r.messageId;
    SmtpSubmission smtp(new TcpClientSocket);
    SmtpOptions o;
    o.timeoutMs = 20000;
    o.auth = true;
    o.user = "tester";
    o.password = password;
    smtp.setOptions(o);
    QBuffer transcript;
    transcript.open(QIODevice::WriteOnly);
    smtp.setTranscript(&transcript);
    QSignalSpy finished(&smtp, &Conversation::finished);
    QSignalSpy failed(&smtp, &Conversation::failed);
    const quint16 port = loginOnly ? m_relay->port() : m_env.port(QStringLiteral("ONDREL_SMTP_AUTH_PORT"));
    smtp.send(m_env.value(QStringLiteral("ONDREL_HOST")), port, "tester@localhost", r.recipients, fx.messageFile);
    (void)QTest::qWaitFor([&] { return !finished.isEmpty() || !failed.isEmpty(); }, 30000);
    out.transcript = transcript.data();
    if (!failed.isEmpty())
        out.failure = failed.first().first().value<Failure>().text;
    else if (finished.isEmpty())
        out.failure = QStringLiteral("no end");
    return out;
}

void TestSmtpAuthAgainstServer::authenticated_data()
{
    QTest::addColumn<bool>("loginOnly");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("accepted");
    const QByteArray right = m_env.value(QStringLiteral("ONDREL_MAIL_PASSWORD")).toUtf8();
    QTest::newRow("plain") << false << right << true;
    QTest::newRow("login") << true << right << true;
    QTest::newRow("plain-wrong-password") << false << QByteArray("Wr0ng-pass") << false;
    QTest::newRow("login-wrong-password") << true << QByteArray("Wr0ng-pass") << false;
}

void TestSmtpAuthAgainstServer::authenticated()
{
    QFETCH(bool, loginOnly);
    QFETCH(QByteArray, password);
    QFETCH(bool, accepted);
    const QByteArray body("Authenticated\n.\n..two\nFrom the start\nlast");
    const Sent s = send(password, loginOnly, body);
    QVERIFY(!s.messageId.isEmpty());
    checkNoSecret(s.transcript, password);
    // The mechanism the client chose, and the server's answer to it.
    QVERIFY2(s.transcript.contains(loginOnly ? "C: auth LOGIN" : "C: auth *"), s.transcript.constData());
    if (loginOnly)
        QVERIFY2(s.transcript.contains("S: 334 "), s.transcript.constData());
    if (accepted) {
        QVERIFY2(s.failure.isEmpty(), qPrintable(s.failure + u'\n' + QString::fromUtf8(s.transcript)));
        QVERIFY2(s.transcript.contains("S: 235 "), s.transcript.constData());
        const QString got = findDelivered(s.messageId, 15000);
        QVERIFY(!got.isEmpty());
        const QJsonObject m = parseMessage(got);
        QFile::remove(got);
        QCOMPARE(headerValue(m, "Subject"), s.subject);
        const QJsonArray parts = m.value("parts").toArray();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(payload(parts[0].toObject()), body + "\n");
    } else {
        // The server's own refusal reaches the user; MAIL was never sent and nothing was stored.
        QVERIFY2(s.failure.contains(QLatin1String("535")), qPrintable(s.failure));
        QVERIFY2(s.failure.contains(QLatin1String("Authentication credentials invalid")), qPrintable(s.failure));
        QVERIFY(!s.transcript.contains("C: mail from"));
        QVERIFY(findDelivered(s.messageId, 1500).isEmpty());
    }
}

// ondrel-tool smtp send --ehlo --user with the password from ONDREL_PASSWORD.
void TestSmtpAuthAgainstServer::tool()
{
#ifndef ONDREL_TOOL_PATH
    QSKIP("ondrel-tool is not built");
#else
    ComposeFixture fx;
    const Draft d = draftToTester(fx, QStringLiteral("sent by the tool\n."));
    const WriteResult r = fx.write(d);
    QVERIFY(r.ok());
    const QString server =
        m_env.value("ONDREL_HOST") + u':' + QString::number(m_env.port(QStringLiteral("ONDREL_SMTP_AUTH_PORT")));
    const QByteArray right = m_env.value(QStringLiteral("ONDREL_MAIL_PASSWORD")).toUtf8();
    const auto run = [&](const QStringList &extra, const QByteArray &password, QByteArray *output) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ONDREL_PASSWORD"), QString::fromUtf8(password));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ONDREL_TOOL_PATH),
                QStringList{"smtp", "send", server, fx.messageFile, "--from", "tester@localhost", "--to",
                            "tester@localhost"} + extra);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return -1;
        *output = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitCode();
    };
    QByteArray output;
    // Without AUTH the server refuses the sender.
    QCOMPARE(run({"--ehlo"}, right, &output), 1);
    QVERIFY2(output.contains("530"), output.constData());
    QVERIFY(findDelivered(r.messageId, 500).isEmpty());
    // A wrong password: the server's refusal, the password nowhere.
    QCOMPARE(run({"--ehlo", "--user", "tester"}, "Wr0ng-pass", &output), 1);
    QVERIFY2(output.contains("535"), output.constData());
    checkNoSecret(output, "Wr0ng-pass");
    QVERIFY(findDelivered(r.messageId, 1500).isEmpty());
    // The right one.
    QCOMPARE(run({"--ehlo", "--user", "tester"}, right, &output), 0);
    checkNoSecret(output, right);
    QVERIFY2(output.contains("1 recipients"), output.constData());
    const QString got = findDelivered(r.messageId, 15000);
    QVERIFY(!got.isEmpty());
    const QJsonObject m = parseMessage(got);
    QFile::remove(got);
    QCOMPARE(headerValue(m, "Subject"), d.subject);
    QCOMPARE(payload(m.value("parts").toArray().first().toObject()), QByteArray("sent by the tool\n.\n"));
#endif
}

ONDREL_TEST_CLASS(TestSmtpAuthAgainstServer)
#include "tst_smtpauth_it.moc"
