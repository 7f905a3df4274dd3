// The composing window over SMTP with STARTTLS: the progress caption carries
// the lock; a self-signed certificate is offered for trust and, once trusted,
// the same message goes again and arrives.

#include "IndexFixture.h"
#include "ScriptedDialogs.h"
#include "TestCertificates.h"
#include "TestMain.h"
#include "TlsPeer.h"

#include "compose/windows/ComposeWindows.h"
#include "compose/windows/TFWriting.h"
#include "core/config/Settings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/WindowRegistry.h"
#include "platform/windows/TFProgress.h"
#include "store/addressbook/AddressLists.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

class TestComposeTls : public QObject {
    Q_OBJECT
    TestCertificates m_certs;

private slots:
    void initTestCase() { QVERIFY2(m_certs.make(), qPrintable(m_certs.error())); }
    void sendsOverTls_data();
    void sendsOverTls();
};

void TestComposeTls::sendsOverTls_data()
{
    QTest::addColumn<bool>("selfSigned");
    QTest::newRow("CA known") << false;
    QTest::newRow("self-signed, trusted when asked") << true;
}

void TestComposeTls::sendsOverTls()
{
    QFETCH(bool, selfSigned);
    WindowRegistry::instance().clear();
    registerComposeWindows();
    IndexProfile profile({{QStringLiteral("inbox"), {}}, {QStringLiteral("sent"), {}}});
    resetAddressLists();
    Settings &s = settings();
    s.SaveSentMail = false;
    s.SignSentMail = false;
    s.TimeOut = 10000;
    TlsPeer peer(TlsPeer::Protocol::Smtp);
    peer.identity = m_certs.identity(selfSigned ? TestCertificates::SelfSigned : TestCertificates::Good);
    QVERIFY(peer.start());
    s.SmtpHost = QStringLiteral("127.0.0.1");
    s.SmtpPort = peer.port();
    s.SmtpSecurity = Security::StartTls;
    TFWriting::setSocketFactory([this] {
        auto *socket = new TcpClientSocket;
        socket->setCaCertificates({m_certs.ca()});
        return socket;
    });
    ScriptedDialogs dialogs;
    if (selfSigned)
        dialogs.answer(Dialogs::Answer::Yes); // the offer to trust the certificate
    auto *w = qobject_cast<TFWriting *>(WindowRegistry::instance().create(
        QStringLiteral("TFWriting"), {{QStringLiteral("to"), QStringLiteral("bob@x.example")},
                                      {QStringLiteral("subject"), QStringLiteral("over tls")},
                                      {QStringLiteral("body"), QStringLiteral("hello")}}));
    QVERIFY(w);
    w->show();
    w->MICloseAfterSent->setChecked(false);
    w->MemoWrite->document()->setModified(true);
    QSignalSpy done(w, &TFWriting::sendFinished);
    w->Send();
    QVERIFY(done.wait(15000));
    QCOMPARE(done.first().first().toBool(), true);
    QCOMPARE(peer.messagesTaken, 1);
    QCOMPARE(dialogs.offers.size(), selfSigned ? 1 : 0);
    QVERIFY(w->progressWindow());
    QCOMPARE(w->progressWindow()->windowTitle(), QStringLiteral("[TLS] Sending message ..."));
    w->MemoWrite->document()->setModified(false);
    w->close();
    TFWriting::setSocketFactory({});
    QTest::qWait(0);
    WindowRegistry::instance().clear();
    resetSettings();
}

ONDREL_TEST_CLASS(TestComposeTls)
#include "tst_compose_tls.moc"
