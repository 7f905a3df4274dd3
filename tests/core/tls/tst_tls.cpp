// TLS of the conversations on loopback: the password check over POP3 and IMAP
// with TLS from the first byte and with STARTTLS, against certificates made
// for the test (good, self-signed, for another host, unknown issuer, expired),
// a refused or faked upgrade, replies forged in the clear behind the upgrade's
// yes, and trust on first use through the profile's trust store.

#include "FileMode.h"
#include "ScriptedDialogs.h"
#include "TestCertificates.h"
#include "TestMain.h"
#include "TlsPeer.h"

#include "core/config/Settings.h"
#include "core/conversation/CertificateText.h"
#include "core/conversation/ShowFailure.h"
#include "core/conversation/TlsTexts.h"
#include "core/conversation/TrustStore.h"
#include "core/login/CheckPassword.h"
#include "core/login/SubscribeList.h"
#include "core/setup/SetupValues.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

Q_DECLARE_METATYPE(ondrel::Security)
Q_DECLARE_METATYPE(ondrel::test::TestCertificates::Which)

namespace {
using Client = CheckPassword::Client;
using Proto = TlsPeer::Protocol;

struct Outcome {
    bool accepted = false;
    int count = -2;
    Failure failure;
};

Outcome runCheck(TlsPeer &peer, Security security, const QList<QSslCertificate> &ca = {},
                 const QByteArray &trusted = {})
{
    auto *socket = new TcpClientSocket;
    socket->setCaCertificates(ca);
    CheckPassword check(socket);
    check.setSecurity(security);
    if (!trusted.isEmpty())
        check.setTrustedFingerprint(trusted);
    Outcome out;
    QObject::connect(&check, &CheckPassword::accepted, [&](int count) {
        out.accepted = true;
        out.count = count;
    });
    check.start(peer.property("imap").toBool() ? Client::Imap : Client::Pop3, QStringLiteral("127.0.0.1"), peer.port(),
                QStringLiteral("tester"), QStringLiteral("secret42"));
    if (!QTest::qWaitFor([&] { return check.isEnded(); }, 15000))
        out.failure = Failure(Failure::Kind::Local, QStringLiteral("the check did not end"));
    else
        out.failure = check.failure();
    return out;
}

std::unique_ptr<TlsPeer> makePeer(Proto protocol, bool implicitTls, const ServerIdentity &id)
{
    auto peer = std::make_unique<TlsPeer>(protocol);
    peer->setProperty("imap", protocol == Proto::Imap);
    peer->implicitTls = implicitTls;
    peer->identity = id;
    if (!peer->start())
        return nullptr;
    return peer;
}

// No line with the user name or password went in the clear.
bool loginOnlyEncrypted(const TlsPeer &peer)
{
    for (const TlsPeer::Line &l : peer.received) {
        const QByteArray u = l.text.toUpper();
        if (!l.encrypted && (u.startsWith("USER") || u.startsWith("PASS") || u.contains(" LOGIN") || u.startsWith("MAIL")))
            return false;
    }
    return true;
}
} // namespace

class TestTlsConversation : public QObject {
    Q_OBJECT
    TestCertificates m_certs;
    QTemporaryDir m_profile;

private slots:
    void initTestCase();
    void init();
    void cleanup() { resetSettings(); }
    void certificates_data();
    void certificates();
    void upgradeRefusedOrFaked_data();
    void upgradeRefusedOrFaked();
    void tlsToAPlainServer();
    void forgedRepliesBeforeTheUpgradeDropped_data();
    void forgedRepliesBeforeTheUpgradeDropped();
    void smtp_data();
    void smtp();
    void trustOnFirstUse();
    void trustedFingerprintFromTheCaller();
    void fingerprintsAsTyped();
    void securityKeys();
};

void TestTlsConversation::initTestCase()
{
    QVERIFY2(m_certs.make(), qPrintable(m_certs.error()));
    QVERIFY(m_profile.isValid());
}

void TestTlsConversation::init()
{
    resetSettings();
    settings().TimeOut = 10000;
}

void TestTlsConversation::certificates_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<Security>("security");
    QTest::addColumn<TestCertificates::Which>("which");
    QTest::addColumn<bool>("caKnown");
    QTest::addColumn<int>("problem"); // 0: accepted

    using C = TestCertificates;
    const struct {
        const char *name;
        C::Which which;
        bool ca;
        int problem;
    } cases[] = {
        {"good", C::Good, true, 0},
        {"self-signed", C::SelfSigned, true, TlsStr::SelfSigned},
        {"wrong host", C::WrongHost, true, TlsStr::WrongHost},
        {"unknown issuer", C::Good, false, TlsStr::UnknownIssuer},
        {"expired", C::Expired, true, TlsStr::Expired},
    };
    for (Proto p : {Proto::Pop3, Proto::Imap})
        for (Security s : {Security::Tls, Security::StartTls})
            for (const auto &c : cases)
                QTest::addRow("%s %s %s", p == Proto::Pop3 ? "pop3" : "imap", s == Security::Tls ? "tls" : "starttls",
                              c.name)
                    << int(p) << s << c.which << c.ca << c.problem;
}

// Every verdict of the check, before any login command: the text names the host,
// the fault, subject, issuer, validity and fingerprint.
void TestTlsConversation::certificates()
{
    QFETCH(int, protocol);
    QFETCH(Security, security);
    QFETCH(TestCertificates::Which, which);
    QFETCH(bool, caKnown);
    QFETCH(int, problem);
    const ServerIdentity id = m_certs.identity(which);
    auto peer = makePeer(Proto(protocol), security == Security::Tls, id);
    QVERIFY(peer);
    const Outcome out = runCheck(*peer, security, caKnown ? QList<QSslCertificate>{m_certs.ca()} : QList<QSslCertificate>{});
    if (problem == 0) {
        QVERIFY2(out.accepted, qPrintable(out.failure.text));
        QCOMPARE(out.count, 2);
        QVERIFY(peer->sawLogin());
        QVERIFY(loginOnlyEncrypted(*peer));
        return;
    }
    QVERIFY(!out.accepted);
    QCOMPARE(out.failure.kind, Failure::Kind::Tls);
    QVERIFY(!peer->sawLogin());
    const QString text = out.failure.text;
    QVERIFY2(text.contains(Strings::text(problem)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("127.0.0.1")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Subject: CN=") + id.certificate.subjectInfo(QSslCertificate::CommonName).value(0)),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Issuer: CN=") + id.certificate.issuerInfo(QSslCertificate::CommonName).value(0)),
             qPrintable(text));
    QVERIFY2(text.contains(id.certificate.expiryDate().toUTC().toString(QStringLiteral("yyyy-MM-dd"))), qPrintable(text));
    const QByteArray fp = certificateFingerprint(id.certificate);
    QVERIFY2(text.contains(QStringLiteral("SHA-256 fingerprint: ") + shownFingerprint(fp)), qPrintable(text));
    QCOMPARE(out.failure.certificateFingerprint, fp);
    QCOMPARE(out.failure.certificatePort, int(peer->port()));
}

void TestTlsConversation::upgradeRefusedOrFaked_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("upgrade");
    QTest::newRow("pop3 refused") << int(Proto::Pop3) << int(TlsPeer::Upgrade::Refuse);
    QTest::newRow("pop3 yes without tls") << int(Proto::Pop3) << int(TlsPeer::Upgrade::StayPlain);
    QTest::newRow("imap refused") << int(Proto::Imap) << int(TlsPeer::Upgrade::Refuse);
    QTest::newRow("imap yes without tls") << int(Proto::Imap) << int(TlsPeer::Upgrade::StayPlain);
}

// Strict STARTTLS: the conversation ends and nothing with the user name or password reaches the server.
void TestTlsConversation::upgradeRefusedOrFaked()
{
    QFETCH(int, protocol);
    QFETCH(int, upgrade);
    auto peer = makePeer(Proto(protocol), false, m_certs.identity(TestCertificates::Good));
    QVERIFY(peer);
    peer->upgrade = TlsPeer::Upgrade(upgrade);
    const Outcome out = runCheck(*peer, Security::StartTls, {m_certs.ca()});
    QVERIFY(!out.accepted);
    QCOMPARE(out.failure.kind, Failure::Kind::Tls);
    QCOMPARE(out.failure.text, QStringLiteral("The server does not offer TLS."));
    QVERIFY(!peer->sawLogin());
    QVERIFY(out.failure.certificateFingerprint.isEmpty());
}

// TLS from the first byte to a server that speaks in the clear: the handshake fails, named with the host.
void TestTlsConversation::tlsToAPlainServer()
{
    auto peer = makePeer(Proto::Pop3, false, m_certs.identity(TestCertificates::Good));
    QVERIFY(peer);
    const Outcome out = runCheck(*peer, Security::Tls, {m_certs.ca()});
    QVERIFY(!out.accepted);
    QCOMPARE(out.failure.kind, Failure::Kind::Tls);
    QVERIFY2(out.failure.text.startsWith(QStringLiteral("The TLS connection to 127.0.0.1 (port %1) failed: ").arg(peer->port())),
             qPrintable(out.failure.text));
    QVERIFY(out.failure.certificateFingerprint.isEmpty());
    QVERIFY(!peer->sawLogin());
}

void TestTlsConversation::forgedRepliesBeforeTheUpgradeDropped_data()
{
    QTest::addColumn<int>("protocol");
    QTest::newRow("pop3") << int(Proto::Pop3);
    QTest::newRow("imap") << int(Proto::Imap);
}

// A refusal sent in the clear right behind the upgrade's yes would be read as the answer to
// the login sent over TLS: it is dropped with everything else received before the handshake.
void TestTlsConversation::forgedRepliesBeforeTheUpgradeDropped()
{
    QFETCH(int, protocol);
    auto peer = makePeer(Proto(protocol), false, m_certs.identity(TestCertificates::Good));
    QVERIFY(peer);
    peer->upgrade = TlsPeer::Upgrade::Inject;
    const Outcome out = runCheck(*peer, Security::StartTls, {m_certs.ca()});
    QVERIFY2(out.accepted, qPrintable(out.failure.text));
    QCOMPARE(out.count, 2);
    QVERIFY(loginOnlyEncrypted(*peer));
}

void TestTlsConversation::smtp_data()
{
    QTest::addColumn<Security>("security");
    QTest::addColumn<int>("upgrade");
    QTest::addColumn<TestCertificates::Which>("which");
    QTest::addColumn<QString>("fault"); // empty: sent
    using U = TlsPeer::Upgrade;
    using C = TestCertificates;
    QTest::newRow("tls") << Security::Tls << int(U::Normal) << C::Good << QString();
    QTest::newRow("starttls") << Security::StartTls << int(U::Normal) << C::Good << QString();
    QTest::newRow("starttls, forged reply dropped") << Security::StartTls << int(U::Inject) << C::Good << QString();
    QTest::newRow("starttls not announced") << Security::StartTls << int(U::Refuse) << C::Good
                                            << QStringLiteral("The server does not offer TLS.");
    QTest::newRow("starttls, yes without tls") << Security::StartTls << int(U::StayPlain) << C::Good
                                               << QStringLiteral("The server does not offer TLS.");
    QTest::newRow("tls, self-signed") << Security::Tls << int(U::Normal) << C::SelfSigned
                                      << Strings::text(TlsStr::SelfSigned);
    QTest::newRow("starttls, wrong host") << Security::StartTls << int(U::Normal) << C::WrongHost
                                          << Strings::text(TlsStr::WrongHost);
}

// SMTP: EHLO, STARTTLS when announced, EHLO again over TLS, never HELO; the envelope only over TLS.
void TestTlsConversation::smtp()
{
    QFETCH(Security, security);
    QFETCH(int, upgrade);
    QFETCH(TestCertificates::Which, which);
    QFETCH(QString, fault);
    auto peer = makePeer(Proto::Smtp, security == Security::Tls, m_certs.identity(which));
    QVERIFY(peer);
    peer->upgrade = TlsPeer::Upgrade(upgrade);
    auto *socket = new TcpClientSocket;
    socket->setCaCertificates({m_certs.ca()});
    SubscribeList send(socket);
    send.setSecurity(security);
    send.start(QStringLiteral("127.0.0.1"), peer->port(), QStringLiteral("anna@mail.test"), QStringLiteral("list@test"));
    QVERIFY(QTest::qWaitFor([&] { return send.isEnded(); }, 15000));
    for (const TlsPeer::Line &l : peer->received) // over TLS from the first byte the HELO stays
        QVERIFY2(security == Security::Tls || !l.text.toUpper().startsWith("HELO"), l.text.constData());
    if (fault.isEmpty()) {
        QVERIFY2(send.failure().text.isEmpty(), qPrintable(send.failure().text));
        QCOMPARE(peer->messagesTaken, 1);
        QVERIFY(loginOnlyEncrypted(*peer));
        if (security == Security::StartTls)
            QCOMPARE(peer->received.value(0).text.left(5).toUpper(), QByteArray("EHLO "));
        return;
    }
    QCOMPARE(send.failure().kind, Failure::Kind::Tls);
    QVERIFY2(send.failure().text.contains(fault), qPrintable(send.failure().text));
    QVERIFY(!peer->sawLogin());
    QCOMPARE(peer->messagesTaken, 0);
}

// Declined: nothing kept. Trusted: kept in the profile (0600), later connections pass
// silently. A changed certificate is refused naming both fingerprints, even one a CA vouches for.
void TestTlsConversation::trustOnFirstUse()
{
    settings().UserDir = m_profile.path();
    const QString storePath = m_profile.path() + QStringLiteral("/trusted-certificates.ini");
    QFile::remove(storePath);
    const ServerIdentity self = m_certs.identity(TestCertificates::SelfSigned);
    auto peer = makePeer(Proto::Pop3, true, self);
    QVERIFY(peer);
    const QByteArray fp = certificateFingerprint(self.certificate);

    ScriptedDialogs d;
    Outcome out = runCheck(*peer, Security::Tls);
    QCOMPARE(out.failure.kind, Failure::Kind::Tls);
    d.answer(Dialogs::Answer::No);
    QVERIFY(!showFailure(out.failure));
    QCOMPARE(d.offers, QStringList{QStringLiteral("Trust this certificate for this server")});
    QCOMPARE(d.questions(), QStringList{out.failure.text});
    QVERIFY(!QFile::exists(storePath));

    out = runCheck(*peer, Security::Tls);
    d.answer(Dialogs::Answer::Yes);
    QVERIFY(showFailure(out.failure));
    QVERIFY(QFile::exists(storePath));
    QCOMPARE(fileMode(storePath), 0600);
    QCOMPARE(TrustStore::forProfile().fingerprint(QStringLiteral("127.0.0.1"), peer->port()), fp);

    d.clear();
    out = runCheck(*peer, Security::Tls);
    QVERIFY2(out.accepted, qPrintable(out.failure.text));
    QVERIFY(d.shown.isEmpty());
    // The same server on another port is another server.
    auto other = makePeer(Proto::Pop3, true, self);
    QVERIFY(!runCheck(*other, Security::Tls).accepted);

    for (TestCertificates::Which next : {TestCertificates::SelfSigned2, TestCertificates::Good}) {
        peer->identity = m_certs.identity(next);
        const int logins = int(peer->received.size());
        out = runCheck(*peer, Security::Tls, {m_certs.ca()});
        QVERIFY(!out.accepted);
        QCOMPARE(out.failure.kind, Failure::Kind::Tls);
        QVERIFY2(out.failure.text.contains(Strings::text(TlsStr::Changed)), qPrintable(out.failure.text));
        QVERIFY(out.failure.text.contains(QStringLiteral("Trusted fingerprint: ") + shownFingerprint(fp)));
        QVERIFY(out.failure.text.contains(
            QStringLiteral("SHA-256 fingerprint: ") + shownFingerprint(certificateFingerprint(peer->identity.certificate))));
        QCOMPARE(int(peer->received.size()), logins); // not a line sent
    }
}

void TestTlsConversation::trustedFingerprintFromTheCaller()
{
    const ServerIdentity self = m_certs.identity(TestCertificates::SelfSigned);
    auto peer = makePeer(Proto::Imap, false, self);
    QVERIFY(peer);
    const Outcome out = runCheck(*peer, Security::StartTls, {}, certificateFingerprint(self.certificate));
    QVERIFY2(out.accepted, qPrintable(out.failure.text));
    QVERIFY(loginOnlyEncrypted(*peer));
}

void TestTlsConversation::fingerprintsAsTyped()
{
    const QByteArray hex = QByteArray(64, 'a');
    QCOMPARE(TrustStore::normalized(QString::fromLatin1(hex)), hex);
    QCOMPARE(TrustStore::normalized(shownFingerprint(hex)), hex);
    QCOMPARE(TrustStore::normalized(QStringLiteral("AA:BB")), QByteArray());
    QCOMPARE(TrustStore::normalized(QString(64, u'g')), QByteArray());
}

// The "security" key: read (missing and unknown mean none), written when set or already there.
void TestTlsConversation::securityKeys()
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/user.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[mailserver]\nhost=mail.test\nport=995\nsecurity=TLS\n[smtpserver]\nhost=mail.test\nsecurity=starttls\n"
            "[nntpserver]\nhost=news.test\nsecurity=bogus\n");
    f.close();
    settings().UserIniPath = path;
    ReadSettings(path);
    QCOMPARE(settings().MailSecurity, Security::Tls);
    QCOMPARE(settings().SmtpSecurity, Security::StartTls);
    QCOMPARE(settings().NewsSecurity, Security::None);
    QCOMPARE(settings().PasswordSecurity, Security::None);
    SetupValues v = loadSetupValues();
    QCOMPARE(v.mailSecurity, Security::Tls);
    v.smtpSecurity = Security::None;
    v.forwardSecurity = Security::Tls;
    QVERIFY(commitSetup(v, v.ras).userFileSaved);
    const IniFile ini(path);
    QCOMPARE(ini.value(QStringLiteral("mailserver"), QStringLiteral("security")), QStringLiteral("tls"));
    QCOMPARE(ini.value(QStringLiteral("smtpserver"), QStringLiteral("security")), QStringLiteral("none"));
    QCOMPARE(ini.value(QStringLiteral("forwardserver"), QStringLiteral("security")), QStringLiteral("tls"));
    QCOMPARE(ini.value(QStringLiteral("nntpserver"), QStringLiteral("security")), QStringLiteral("none"));
    QVERIFY(!ini.hasKey(QStringLiteral("passwordserver"), QStringLiteral("security")));
}

ONDREL_TEST_CLASS(TestTlsConversation)
#include "tst_tls.moc"
