// The SMTP submission and the IMAP session on loopback TLS: TLS from the
// first byte and STARTTLS (SMTP: EHLO, STARTTLS, EHLO again, never HELO;
// IMAP: a tagged STARTTLS before CAPABILITY and LOGIN), a refused or faked
// upgrade, replies forged in the clear behind the yes, refused certificates.

#include "TestCertificates.h"
#include "TestMain.h"
#include "TlsPeer.h"

#include "core/config/Settings.h"
#include "core/conversation/TlsTexts.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "servers/imap/ImapSession.h"
#include "servers/smtp/SmtpSubmission.h"
#include "store/grid/StringGridModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

Q_DECLARE_METATYPE(ondrel::Security)
Q_DECLARE_METATYPE(ondrel::test::TestCertificates::Which)

namespace {
using U = TlsPeer::Upgrade;
using C = TestCertificates;

std::unique_ptr<TlsPeer> peerFor(TlsPeer::Protocol protocol, Security security, int upgrade, const ServerIdentity &id)
{
    auto peer = std::make_unique<TlsPeer>(protocol);
    peer->implicitTls = security == Security::Tls;
    peer->upgrade = U(upgrade);
    peer->identity = id;
    return peer->start() ? std::move(peer) : nullptr;
}

bool onlyEncrypted(const TlsPeer &peer, const QList<QByteArray> &verbs)
{
    for (const TlsPeer::Line &l : peer.received)
        for (const QByteArray &v : verbs)
            if (!l.encrypted && l.text.toUpper().contains(v))
                return false;
    return true;
}

void cases()
{
    QTest::addColumn<Security>("security");
    QTest::addColumn<int>("upgrade");
    QTest::addColumn<C::Which>("which");
    QTest::addColumn<QString>("fault"); // empty: success
    const QString noTls = QStringLiteral("The server does not offer TLS.");
    QTest::newRow("tls") << Security::Tls << int(U::Normal) << C::Good << QString();
    QTest::newRow("starttls") << Security::StartTls << int(U::Normal) << C::Good << QString();
    QTest::newRow("starttls, forged reply dropped") << Security::StartTls << int(U::Inject) << C::Good << QString();
    QTest::newRow("starttls refused") << Security::StartTls << int(U::Refuse) << C::Good << noTls;
    QTest::newRow("starttls, yes without tls") << Security::StartTls << int(U::StayPlain) << C::Good << noTls;
    QTest::newRow("tls, self-signed") << Security::Tls << int(U::Normal) << C::SelfSigned
                                      << Strings::text(TlsStr::SelfSigned);
    QTest::newRow("starttls, expired") << Security::StartTls << int(U::Normal) << C::Expired
                                       << Strings::text(TlsStr::Expired);
}
} // namespace

class TestSessionsTls : public QObject {
    Q_OBJECT
    TestCertificates m_certs;

private slots:
    void initTestCase() { QVERIFY2(m_certs.make(), qPrintable(m_certs.error())); }
    void init()
    {
        resetSettings();
        settings().TimeOut = 10000;
    }
    void cleanup() { resetSettings(); }
    void smtp_data() { cases(); }
    void smtp();
    void imap_data() { cases(); }
    void imap();
};

void TestSessionsTls::smtp()
{
    QFETCH(Security, security);
    QFETCH(int, upgrade);
    QFETCH(C::Which, which);
    QFETCH(QString, fault);
    auto peer = peerFor(TlsPeer::Protocol::Smtp, security, upgrade, m_certs.identity(which));
    QVERIFY(peer);
    QTemporaryDir dir;
    QFile message(dir.filePath(QStringLiteral("msg")));
    QVERIFY(message.open(QIODevice::WriteOnly));
    message.write("From: <anna@mail.test>\r\nTo: <bob@mail.test>\r\nSubject: hi\r\n\r\nHello.\r\n");
    message.close();
    auto *socket = new TcpClientSocket;
    socket->setCaCertificates({m_certs.ca()});
    SmtpSubmission smtp(socket);
    SmtpOptions o;
    o.timeoutMs = 10000;
    o.security = security; // EHLO is not asked for: STARTTLS brings it
    smtp.setOptions(o);
    smtp.send(QStringLiteral("127.0.0.1"), peer->port(), "anna@mail.test", {QStringLiteral("bob@mail.test")},
              message.fileName());
    QVERIFY(QTest::qWaitFor([&] { return smtp.isEnded(); }, 15000));
    if (security == Security::StartTls)
        for (const TlsPeer::Line &l : peer->received)
            QVERIFY2(!l.text.toUpper().startsWith("HELO"), l.text.constData());
    if (fault.isEmpty()) {
        QVERIFY2(smtp.failure().text.isEmpty(), qPrintable(smtp.failure().text));
        QCOMPARE(peer->messagesTaken, 1);
        QVERIFY(onlyEncrypted(*peer, {"MAIL", "RCPT", "DATA"}));
        return;
    }
    QCOMPARE(smtp.failure().kind, Failure::Kind::Tls);
    QVERIFY2(smtp.failure().text.contains(fault), qPrintable(smtp.failure().text));
    QVERIFY(!peer->sawLogin());
    QCOMPARE(peer->messagesTaken, 0);
}

void TestSessionsTls::imap()
{
    QFETCH(Security, security);
    QFETCH(int, upgrade);
    QFETCH(C::Which, which);
    QFETCH(QString, fault);
    auto peer = peerFor(TlsPeer::Protocol::Imap, security, upgrade, m_certs.identity(which));
    QVERIFY(peer);
    // The session tags from 2: STARTTLS 2, CAPABILITY 3, LOGIN 4; the forged refusal is the login's.
    peer->forged = "4 NO [AUTHENTICATIONFAILED] forged\r\n";
    auto *socket = new TcpClientSocket;
    socket->setCaCertificates({m_certs.ca()});
    StringGridModel cells;
    ImapSession session(socket, cells);
    session.setSecurity(security);
    QSignalSpy loggedIn(&session, &ImapSession::loggedInSignal);
    session.start(QStringLiteral("127.0.0.1"), peer->port(), QStringLiteral("anna"), QStringLiteral("Secret-1"), 10000);
    QVERIFY(QTest::qWaitFor([&] { return !loggedIn.isEmpty() || session.isEnded(); }, 15000));
    if (fault.isEmpty()) {
        QVERIFY2(!loggedIn.isEmpty(), qPrintable(session.failure().text));
        QVERIFY(session.isEncrypted());
        QVERIFY(onlyEncrypted(*peer, {"LOGIN", "CAPABILITY"}));
        if (security == Security::StartTls)
            QVERIFY(peer->received.value(0).text.toUpper().endsWith(" STARTTLS"));
        session.abandon();
        return;
    }
    QCOMPARE(session.failure().kind, Failure::Kind::Tls);
    QVERIFY2(session.failure().text.contains(fault), qPrintable(session.failure().text));
    QVERIFY(!peer->sawLogin());
}

ONDREL_TEST_CLASS(TestSessionsTls)
#include "tst_sessions_tls.moc"
