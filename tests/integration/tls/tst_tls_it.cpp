// TLS against the real Dovecot: IMAPS and POP3S, and STARTTLS on the plain
// ports, all with the peers' self-signed certificate. The password check
// refuses it, takes it by fingerprint or with the certificate as a CA, refuses
// it for a name it was not made for; the POP3 index window asks, connects again
// once it is trusted and shows the lock; the tool's TLS options.

#include "ScriptedDialogs.h"
#include "ServersEnv.h"
#include "TempProfile.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "core/conversation/CertificateText.h"
#include "core/conversation/TlsTexts.h"
#include "core/conversation/TrustStore.h"
#include "core/login/CheckPassword.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/WindowRegistry.h"
#include "servers/windows/pop3/TFIndex.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

Q_DECLARE_METATYPE(ondrel::Security)

namespace {
// Passes bytes both ways between a client on another loopback address and the server: the
// server's certificate names 127.0.0.1 and localhost, not that address.
class Relay : public QTcpServer {
public:
    Relay(const QString &host, quint16 port) : m_host(host), m_port(port) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *in = new QTcpSocket(this);
        in->setSocketDescriptor(descriptor);
        auto *out = new QTcpSocket(this);
        connect(in, &QTcpSocket::readyRead, out, [in, out] { out->write(in->readAll()); });
        connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
        connect(in, &QTcpSocket::disconnected, out, &QTcpSocket::disconnectFromHost);
        connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
        out->connectToHost(m_host, m_port);
    }

private:
    QString m_host;
    quint16 m_port;
};

struct Outcome {
    bool accepted = false;
    int count = -2;
    Failure failure;
};
} // namespace

class TestTlsAgainstServer : public QObject {
    Q_OBJECT
    ServersEnv m_env;
    QSslCertificate m_cert;
    QByteArray m_fingerprint;

    quint16 portFor(bool imap, Security security) const
    {
        const char *key = imap ? (security == Security::Tls ? "ONDREL_IMAPS_PORT" : "ONDREL_IMAP_PORT")
                               : (security == Security::Tls ? "ONDREL_POP3S_PORT" : "ONDREL_POP3_PORT");
        return m_env.port(QString::fromLatin1(key));
    }
    Outcome check(bool imap, Security security, const QString &host, quint16 port, const QList<QSslCertificate> &ca,
                  const QByteArray &trusted = {})
    {
        auto *socket = new TcpClientSocket;
        socket->setCaCertificates(ca);
        CheckPassword c(socket);
        c.setSecurity(security);
        c.setTrustedFingerprint(trusted);
        Outcome out;
        QObject::connect(&c, &CheckPassword::accepted, [&](int count) {
            out.accepted = true;
            out.count = count;
        });
        c.start(imap ? CheckPassword::Client::Imap : CheckPassword::Client::Pop3, host, port,
                m_env.value(QStringLiteral("ONDREL_MAIL_USER")), m_env.value(QStringLiteral("ONDREL_MAIL_PASSWORD")));
        if (!QTest::qWaitFor([&] { return c.isEnded(); }, 20000))
            out.failure = Failure(Failure::Kind::Local, QStringLiteral("the check did not end"));
        else
            out.failure = c.failure();
        return out;
    }

private slots:
    void initTestCase();
    void init();
    void cleanup() { resetSettings(); }
    void passwordCheck_data();
    void passwordCheck();
    void indexWindowTrustsAndShowsTheLock();
    void tool();
};

void TestTlsAgainstServer::initTestCase()
{
    if (!m_env.load())
        QSKIP(qPrintable(m_env.error()));
    QFile f(m_env.value(QStringLiteral("ONDREL_TLS_CERT")));
    if (!f.open(QIODevice::ReadOnly))
        QSKIP("the servers have no TLS certificate (ONDREL_TLS_CERT)");
    m_cert = QSslCertificate(f.readAll());
    QVERIFY(!m_cert.isNull());
    m_fingerprint = certificateFingerprint(m_cert);
}

void TestTlsAgainstServer::init()
{
    resetSettings();
    settings().TimeOut = 15000;
}

void TestTlsAgainstServer::passwordCheck_data()
{
    QTest::addColumn<bool>("imap");
    QTest::addColumn<Security>("security");
    for (bool imap : {false, true})
        for (Security s : {Security::Tls, Security::StartTls})
            QTest::addRow("%s %s", imap ? "imap" : "pop3", s == Security::Tls ? "tls" : "starttls") << imap << s;
}

// Self-signed: refused before the login, then taken by its fingerprint or as a CA; another
// name than the certificate's is refused even with the CA known.
void TestTlsAgainstServer::passwordCheck()
{
    QFETCH(bool, imap);
    QFETCH(Security, security);
    const QString host = m_env.value(QStringLiteral("ONDREL_HOST"));
    const quint16 port = portFor(imap, security);

    Outcome out = check(imap, security, host, port, {});
    QVERIFY(!out.accepted);
    QCOMPARE(out.failure.kind, Failure::Kind::Tls);
    QVERIFY2(out.failure.text.contains(Strings::text(TlsStr::SelfSigned)), qPrintable(out.failure.text));
    QCOMPARE(out.failure.certificateFingerprint, m_fingerprint);

    out = check(imap, security, host, port, {}, m_fingerprint);
    QVERIFY2(out.accepted, qPrintable(out.failure.text));
    QVERIFY(out.count >= 0);

    out = check(imap, security, host, port, {m_cert});
    QVERIFY2(out.accepted, qPrintable(out.failure.text));

    // A fingerprint of another certificate: this one counts as changed.
    out = check(imap, security, host, port, {m_cert}, QByteArray(64, 'a'));
    QVERIFY(!out.accepted);
    QVERIFY2(out.failure.text.contains(Strings::text(TlsStr::Changed)), qPrintable(out.failure.text));

    Relay relay(host, port);
    if (!relay.listen(QHostAddress(QStringLiteral("127.0.0.2"))))
        QSKIP("no loopback address 127.0.0.2 for the wrong-host case");
    out = check(imap, security, QStringLiteral("127.0.0.2"), relay.serverPort(), {m_cert});
    QVERIFY(!out.accepted);
    QCOMPARE(out.failure.kind, Failure::Kind::Tls);
    QVERIFY2(out.failure.text.contains(Strings::text(TlsStr::WrongHost)), qPrintable(out.failure.text));
}

// The window shows the refusal with the offer; taken, it connects again, silently from then on,
// and its status carries the lock.
void TestTlsAgainstServer::indexWindowTrustsAndShowsTheLock()
{
    ScriptedDialogs dialogs;
    TempProfile profile;
    Settings &s = settings();
    s.UserDir = profile.root();
    s.MailHost = m_env.value(QStringLiteral("ONDREL_HOST"));
    s.MailPort = portFor(false, Security::Tls);
    s.MailSecurity = Security::Tls;
    s.UserName = m_env.value(QStringLiteral("ONDREL_MAIL_USER"));
    s.Password = m_env.value(QStringLiteral("ONDREL_MAIL_PASSWORD"));
    s.TimeOut = 15000;
    dialogs.answer(Dialogs::Answer::Yes);
    QPointer<TFIndex> w = new TFIndex;
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return w && w->BRead->isEnabled(); }, 20000));
    QCOMPARE(dialogs.offers, QStringList{QStringLiteral("Trust this certificate for this server")});
    QCOMPARE(TrustStore::forProfile().fingerprint(s.MailHost, s.MailPort), m_fingerprint);
    QVERIFY2(w->Status->text().startsWith(QStringLiteral("[TLS] ")), qPrintable(w->Status->text()));
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(!w, 20000);

    dialogs.clear();
    w = new TFIndex;
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return w && w->BRead->isEnabled(); }, 20000));
    QVERIFY(dialogs.shown.isEmpty());
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(!w, 20000);
    WindowRegistry::instance().clear();
}

void TestTlsAgainstServer::tool()
{
#ifndef ONDREL_TOOL_PATH
    QSKIP("ondrel-tool is not built");
#else
    const QString host = m_env.value(QStringLiteral("ONDREL_HOST"));
    const QString user = m_env.value(QStringLiteral("ONDREL_MAIL_USER"));
    const auto run = [&](const QStringList &args, QByteArray *err = nullptr) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ONDREL_PASSWORD"), m_env.value(QStringLiteral("ONDREL_MAIL_PASSWORD")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ONDREL_TOOL_PATH), args);
        p.closeWriteChannel();
        if (!p.waitForFinished(30000))
            return -1;
        if (err)
            *err = p.readAllStandardError();
        return p.exitCode();
    };
    const QString tls = host + u':' + QString::number(portFor(false, Security::Tls));
    const QString plain = host + u':' + QString::number(portFor(false, Security::StartTls));
    QByteArray err;
    QCOMPARE(run({QStringLiteral("pop3"), QStringLiteral("index"), tls, user, QStringLiteral("--tls")}, &err), 1);
    QVERIFY2(err.contains("self-signed") && err.contains(shownFingerprint(m_fingerprint).toLatin1()), err.constData());
    QCOMPARE(run({QStringLiteral("pop3"), QStringLiteral("index"), tls, user, QStringLiteral("--tls"),
                  QStringLiteral("--trust-fingerprint"), shownFingerprint(m_fingerprint)}),
             0);
    QCOMPARE(run({QStringLiteral("pop3"), QStringLiteral("index"), plain, user, QStringLiteral("--starttls"),
                  QStringLiteral("--trust-fingerprint"), QString::fromLatin1(m_fingerprint)}),
             0);
    QCOMPARE(run({QStringLiteral("pop3"), QStringLiteral("index"), plain, user, QStringLiteral("--starttls"),
                  QStringLiteral("--trust-fingerprint"), QStringLiteral("00:11")}),
             2);
    QCOMPARE(run({QStringLiteral("pop3"), QStringLiteral("index"), plain, user, QStringLiteral("--tls"),
                  QStringLiteral("--starttls")}),
             2);
#endif
}

ONDREL_TEST_CLASS(TestTlsAgainstServer)
#include "tst_tls_it.moc"
