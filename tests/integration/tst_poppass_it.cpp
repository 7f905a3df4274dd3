#include "ScriptedDialogs.h"
#include "ServersEnv.h"
#include "TestMain.h"

#include "platform/TcpClientSocket.h"
#include "servers/poppass/PasswordChange.h"
#include "servers/windows/poppass/TFPoppass.h"
#include "core/config/Settings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

// The password change against the real poppassd of the test servers.
class TestPoppassAgainstServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void changeAndChangeBack();
    void wrongOldPasswordThroughWindow();

private:
    // Runs one change; true when the server accepted it. why gets the messages shown.
    bool change(const QString &oldPassword, const QString &newPassword, QString *why);
    ServersEnv m_env;
};

void TestPoppassAgainstServer::initTestCase()
{
    if (!m_env.load())
        QSKIP(qPrintable(m_env.error()));
}

bool TestPoppassAgainstServer::change(const QString &oldPassword, const QString &newPassword, QString *why)
{
    ScriptedDialogs dialogs;
    PasswordChange c(new TcpClientSocket);
    c.setWatchdogInterval(15000);
    QSignalSpy changed(&c, &PasswordChange::changed);
    QSignalSpy failed(&c, &Conversation::failed);
    c.start(m_env.value(QStringLiteral("ONDREL_HOST")), m_env.port(QStringLiteral("ONDREL_POPPASS_PORT")),
            m_env.value(QStringLiteral("ONDREL_POPPASS_USER")), oldPassword, newPassword);
    // The outcome is judged below; a wait that runs out leaves both counts at 0.
    (void)QTest::qWaitFor([&] { return changed.count() + failed.count() > 0; }, 20000);
    *why = dialogs.messages().join(u'|');
    return changed.count() == 1 && failed.isEmpty();
}

void TestPoppassAgainstServer::changeAndChangeBack()
{
    const QString original = m_env.value(QStringLiteral("ONDREL_POPPASS_PASSWORD"));
    const QString changed = QStringLiteral("Ondrel-it-9x");
    QString why;
    const bool forth = change(original, changed, &why);
    QVERIFY2(forth, qPrintable(why));
    // Back to the original at once: other tests log in with it. Only the new password opens the way back.
    QString whyBack;
    const bool back = change(changed, original, &whyBack);
    QVERIFY2(back, qPrintable(QStringLiteral("the password of the test user is now \"%1\": %2").arg(changed, whyBack)));
}

void TestPoppassAgainstServer::wrongOldPasswordThroughWindow()
{
    // poppassd answers a wrong old password after about two seconds and then hangs up.
    resetSettings();
    Settings &s = settings();
    s.UserName = m_env.value(QStringLiteral("ONDREL_POPPASS_USER"));
    s.Password = m_env.value(QStringLiteral("ONDREL_POPPASS_PASSWORD"));
    s.LoggedIn = true;
    s.PasswordHost = m_env.value(QStringLiteral("ONDREL_HOST"));
    s.PasswordPort = m_env.port(QStringLiteral("ONDREL_POPPASS_PORT"));
    s.TimeOut = 15000;
    ScriptedDialogs dialogs;
    TFPoppass w;
    w.show();
    w.EOldPw->setText(QStringLiteral("not-the-password"));
    w.ENewPw1->setText(QStringLiteral("Whatever-1"));
    w.ENewPw2->setText(QStringLiteral("Whatever-1"));
    w.BOk->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialogs.messages().isEmpty(), 20000);
    QCOMPARE(dialogs.messages(), QStringList{"Error! Old password is incorrect."});
    QVERIFY(!w.isVisible());
    QCOMPARE(settings().Password, m_env.value(QStringLiteral("ONDREL_POPPASS_PASSWORD")));
}

ONDREL_TEST_CLASS(TestPoppassAgainstServer)
#include "tst_poppass_it.moc"
