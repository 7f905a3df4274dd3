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
#include "servers/smtp/SmtpSubmission.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/WindowRegistry.h"
#include "servers/windows/imap/TFIdximap.h"
#include "servers/windows/pop3/TFIndex.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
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
    void indexWindowTrustsAndShowsTheLock_data();
    void indexWindowTrustsAndShowsTheLock();
    void smtp_data();
    void smtp();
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

void TestTlsAgainstServer::indexWindowTrustsAndShowsTheLock_data()
{
    QTest::addColumn<bool>("imap");
    QTest::addColumn<Security>("security");
    QTest::newRow("pop3 tls") << false << Security::Tls;
    QTest::newRow("imap starttls") << true << Security::StartTls;
}

// The window shows the refusal with the offer; taken, it connects again, silently from then on,
// and its status carries the lock.
void TestTlsAgainstServer::indexWindowTrustsAndShowsTheLock()
{
    QFETCH(bool, imap);
    QFETCH(Security, security);
    ScriptedDialogs dialogs;
    TempProfile profile;
    Settings &s = settings();
    s.UserDir = profile.root();
    s.MailClient = imap ? 1 : 0;
    s.MailHost = m_env.value(QStringLiteral("ONDREL_HOST"));
    s.MailPort = portFor(imap, security);
    s.MailSecurity = security;
    s.UserName = m_env.value(QStringLiteral("ONDREL_MAIL_USER"));
    s.Password = m_env.value(QStringLiteral("ONDREL_MAIL_PASSWORD"));
    s.TimeOut = 15000;
    const auto open = [&]() -> ServerIndexWindow * {
        if (imap)
            return new TFIdximap(nullptr, {{QStringLiteral("remoteDir"), QString()},
                                           {QStringLiteral("folder"), QStringLiteral("INBOX")}});
        return new TFIndex;
    };
    dialogs.answer(Dialogs::Answer::Yes);
    QPointer<ServerIndexWindow> w = open();
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return w && w->BRead->isEnabled(); }, 30000));
    QCOMPARE(dialogs.offers, QStringList{QStringLiteral("Trust this certificate for this server")});
    QCOMPARE(TrustStore::forProfile().fingerprint(s.MailHost, s.MailPort), m_fingerprint);
    QVERIFY2(w->Status->text().startsWith(QStringLiteral("[TLS] ")), qPrintable(w->Status->text()));
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(!w, 20000);

    dialogs.clear();
    w = open();
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return w && w->BRead->isEnabled(); }, 30000));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join(u'|')));
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(!w, 20000);
    WindowRegistry::instance().clear();
}

void TestTlsAgainstServer::smtp_data()
{
    QTest::addColumn<Security>("security");
    QTest::addColumn<int>("trust"); // 0 none, 1 the fingerprint, 2 the certificate as a CA
    QTest::newRow("starttls, fingerprint") << Security::StartTls << 1;
    QTest::newRow("tls, as a CA") << Security::Tls << 2;
    QTest::newRow("starttls, untrusted") << Security::StartTls << 0;
    QTest::newRow("tls, untrusted") << Security::Tls << 0;
}

// The TLS SMTP ports (tests/peers/smtp-tls.sh): the message arrives in the Maildir over TLS, and
// nothing at all with a refused certificate.
void TestTlsAgainstServer::smtp()
{
    QFETCH(Security, security);
    QFETCH(int, trust);
    const quint16 port = m_env.port(security == Security::Tls ? QStringLiteral("ONDREL_SMTPS_PORT")
                                                              : QStringLiteral("ONDREL_SMTP_STARTTLS_PORT"));
    const QString maildir = m_env.value(QStringLiteral("ONDREL_SMTP_TLS_MAILDIR"));
    if (port == 0 || maildir.isEmpty())
        QSKIP("the servers have no TLS SMTP ports (tests/peers/smtp-tls.sh)");
    QTemporaryDir dir;
    const QByteArray mark = "tls-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '-'
                            + QByteArray::number(int(security)) + QByteArray::number(trust);
    QFile file(dir.filePath(QStringLiteral("msg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("From: <tester@localhost>\r\nTo: <tester@localhost>\r\nSubject: " + mark + "\r\n\r\nOver TLS.\r\n");
    file.close();
    auto *socket = new TcpClientSocket;
    if (trust == 2)
        socket->setCaCertificates({m_cert});
    SmtpSubmission smtp(socket);
    SmtpOptions o;
    o.security = security;
    smtp.setOptions(o);
    if (trust == 1)
        smtp.setTrustedFingerprint(m_fingerprint);
    smtp.send(m_env.value(QStringLiteral("ONDREL_HOST")), port, "tester@localhost",
              {m_env.value(QStringLiteral("ONDREL_SMTP_RCPT"))}, file.fileName());
    QVERIFY(QTest::qWaitFor([&] { return smtp.isEnded(); }, 20000));
    const auto stored = [&] {
        for (const QFileInfo &f : QDir(maildir + QStringLiteral("/new")).entryInfoList(QDir::Files)) {
            QFile m(f.filePath());
            if (m.open(QIODevice::ReadOnly) && m.readAll().contains(mark))
                return true;
        }
        return false;
    };
    if (trust == 0) {
        QCOMPARE(smtp.failure().kind, Failure::Kind::Tls);
        QVERIFY2(smtp.failure().text.contains(Strings::text(TlsStr::SelfSigned)), qPrintable(smtp.failure().text));
        QVERIFY(!stored());
        return;
    }
    QVERIFY2(smtp.failure().text.isEmpty(), qPrintable(smtp.failure().text));
    QVERIFY(QTest::qWaitFor(stored, 5000));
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
    const QString imaps = host + u':' + QString::number(portFor(true, Security::Tls));
    const QString imap = host + u':' + QString::number(portFor(true, Security::StartTls));
    QCOMPARE(run({QStringLiteral("imap"), QStringLiteral("index"), imaps, user, QStringLiteral("INBOX"),
                  QStringLiteral("--tls")}, &err),
             1);
    QVERIFY2(err.contains("self-signed"), err.constData());
    QCOMPARE(run({QStringLiteral("imap"), QStringLiteral("index"), imap, user, QStringLiteral("INBOX"),
                  QStringLiteral("--starttls"), QStringLiteral("--trust-fingerprint"), shownFingerprint(m_fingerprint)}),
             0);
    QCOMPARE(run({QStringLiteral("imap"), QStringLiteral("index"), imaps, user, QStringLiteral("INBOX"),
                  QStringLiteral("--tls"), QStringLiteral("--trust-fingerprint"), QString::fromLatin1(m_fingerprint)}),
             0);
    // INN speaks no TLS here: STARTTLS is refused and the tool ends before asking for the list.
    const QString news = host + u':' + QString::number(m_env.port(QStringLiteral("ONDREL_NNTP_PORT")));
    QTemporaryDir dir;
    const QString groups = dir.filePath(QStringLiteral("groups"));
    QCOMPARE(run({QStringLiteral("nntp"), QStringLiteral("groups"), news, groups, QStringLiteral("--starttls")}, &err), 1);
    QVERIFY2(err.contains("The server does not offer TLS."), err.constData());
    QCOMPARE(QFileInfo(groups).size(), 0);
#endif
}

ONDREL_TEST_CLASS(TestTlsAgainstServer)
#include "tst_tls_it.moc"
