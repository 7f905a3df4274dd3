// NNTP on loopback TLS: the group list with TLS from the first byte and with
// STARTTLS (after the greeting, then CAPABILITIES over TLS), a refused or
// faked upgrade, a reply forged in the clear behind the yes, refused
// certificates; the group-list window's lock while encrypted.

#include "ScriptedDialogs.h"
#include "TestCertificates.h"
#include "TestMain.h"
#include "TlsPeer.h"

#include "core/config/Settings.h"
#include "core/conversation/TlsTexts.h"
#include "news/NntpGroupList.h"
#include "news/windows/TFNetNews.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/WindowRegistry.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

Q_DECLARE_METATYPE(ondrel::Security)
Q_DECLARE_METATYPE(ondrel::test::TestCertificates::Which)

namespace {
using U = TlsPeer::Upgrade;
using C = TestCertificates;
} // namespace

class TestNewsTls : public QObject {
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
    void groupList_data();
    void groupList();
    void lockWhileEncrypted();
};

void TestNewsTls::groupList_data()
{
    QTest::addColumn<Security>("security");
    QTest::addColumn<int>("upgrade");
    QTest::addColumn<C::Which>("which");
    QTest::addColumn<QString>("fault"); // empty: the list arrives
    const QString noTls = QStringLiteral("The server does not offer TLS.");
    QTest::newRow("tls") << Security::Tls << int(U::Normal) << C::Good << QString();
    QTest::newRow("starttls") << Security::StartTls << int(U::Normal) << C::Good << QString();
    QTest::newRow("starttls, forged reply dropped") << Security::StartTls << int(U::Inject) << C::Good << QString();
    QTest::newRow("starttls refused") << Security::StartTls << int(U::Refuse) << C::Good << noTls;
    QTest::newRow("starttls, yes without tls") << Security::StartTls << int(U::StayPlain) << C::Good << noTls;
    QTest::newRow("tls, wrong host") << Security::Tls << int(U::Normal) << C::WrongHost
                                     << Strings::text(TlsStr::WrongHost);
    QTest::newRow("starttls, self-signed") << Security::StartTls << int(U::Normal) << C::SelfSigned
                                           << Strings::text(TlsStr::SelfSigned);
}

void TestNewsTls::groupList()
{
    QFETCH(Security, security);
    QFETCH(int, upgrade);
    QFETCH(C::Which, which);
    QFETCH(QString, fault);
    TlsPeer peer(TlsPeer::Protocol::Nntp);
    peer.implicitTls = security == Security::Tls;
    peer.upgrade = U(upgrade);
    peer.identity = m_certs.identity(which);
    QVERIFY(peer.start());
    auto *socket = new TcpClientSocket;
    socket->setCaCertificates({m_certs.ca()});
    NntpGroupList list(socket);
    list.setServer({QStringLiteral("127.0.0.1"), peer.port(), 10000, {}, {}, security});
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("groups"));
    QVERIFY(list.start(out));
    QVERIFY(QTest::qWaitFor([&] { return list.isEnded(); }, 15000));
    if (fault.isEmpty()) {
        QVERIFY2(list.failure().text.isEmpty(), qPrintable(list.failure().text));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("misc.test"));
        for (const TlsPeer::Line &l : peer.received)
            QVERIFY2(l.encrypted || l.text.toUpper() == "STARTTLS", l.text.constData());
        if (security == Security::StartTls)
            QCOMPARE(peer.received.value(1).text, QByteArray("CAPABILITIES"));
        return;
    }
    QCOMPARE(list.failure().kind, Failure::Kind::Tls);
    QVERIFY2(list.failure().text.contains(fault), qPrintable(list.failure().text));
    QVERIFY(!peer.sawLogin());
}

// "[TLS] " before the status text while the list comes over TLS.
void TestNewsTls::lockWhileEncrypted()
{
    ScriptedDialogs dialogs;
    TlsPeer peer(TlsPeer::Protocol::Nntp);
    peer.identity = m_certs.identity(C::Good);
    QVERIFY(peer.start());
    Settings &s = settings();
    s.NewsHost = QStringLiteral("127.0.0.1");
    s.NewsPort = peer.port();
    s.NewsSecurity = Security::StartTls;
    auto *socket = new TcpClientSocket;
    socket->setCaCertificates({m_certs.ca()});
    QPointer<TFNetNews> w = new TFNetNews(socket);
    QStringList shown;
    connect(&w->conversation(), &NntpConversation::status, this, [&] { shown << w->HStatus->text(); });
    w->BConnectClick();
    QVERIFY(QTest::qWaitFor([&] { return w->conversation().isEnded(); }, 15000));
    QVERIFY2(w->conversation().failure().text.isEmpty(), qPrintable(w->conversation().failure().text));
    bool locked = false;
    for (const QString &t : shown) {
        locked |= t.startsWith(QStringLiteral("[TLS] "));
        QVERIFY2(!t.startsWith(QStringLiteral("[TLS] [TLS]")), qPrintable(t));
    }
    QVERIFY2(locked, qPrintable(shown.join(u'|')));
    QVERIFY(!w->HStatus->text().startsWith(QStringLiteral("[TLS] "))); // the connection is over
    delete w;
    WindowRegistry::instance().clear();
}

ONDREL_TEST_CLASS(TestNewsTls)
#include "tst_news_tls.moc"
