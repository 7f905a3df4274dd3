#include "ScriptedDialogs.h"
#include "ServersEnv.h"
#include "TestMain.h"

#include "platform/TcpClientSocket.h"
#include "core/login/CheckPassword.h"
#include "core/login/SubscribeList.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

// The password check and the list subscription against the real Dovecot and SMTP server.
class TestLoginAgainstServers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void passwordCheck_data();
    void passwordCheck();
    void subscriptionArrives();

private:
    ServersEnv m_env;
};

void TestLoginAgainstServers::initTestCase()
{
    if (!m_env.load())
        QSKIP(qPrintable(m_env.error()));
}

void TestLoginAgainstServers::passwordCheck_data()
{
    QTest::addColumn<bool>("imap");
    QTest::addColumn<bool>("rightPassword");
    // Wrong passwords last: Dovecot delays the next good login from the same address once.
    QTest::newRow("pop3 right password") << false << true;
    QTest::newRow("imap right password") << true << true;
    QTest::newRow("pop3 wrong password") << false << false;
    QTest::newRow("imap wrong password") << true << false;
}

void TestLoginAgainstServers::passwordCheck()
{
    QFETCH(bool, imap);
    QFETCH(bool, rightPassword);
    ScriptedDialogs dialogs;
    CheckPassword check(new TcpClientSocket);
    check.setWatchdogInterval(15000);
    QSignalSpy accepted(&check, &CheckPassword::accepted);
    QSignalSpy refused(&check, &CheckPassword::refused);
    const QString host = m_env.value(QStringLiteral("ONDREL_HOST"));
    const quint16 port = m_env.port(imap ? QStringLiteral("ONDREL_IMAP_PORT") : QStringLiteral("ONDREL_POP3_PORT"));
    const QString password = rightPassword ? m_env.value(QStringLiteral("ONDREL_MAIL_PASSWORD")) : QStringLiteral("wrong pass");
    check.start(imap ? CheckPassword::Client::Imap : CheckPassword::Client::Pop3, host, port,
                m_env.value(QStringLiteral("ONDREL_MAIL_USER")), password);
    QTRY_VERIFY_WITH_TIMEOUT(accepted.count() + refused.count() == 1, 20000);
    if (rightPassword) {
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(check.messageCount(), m_env.value(QStringLiteral("ONDREL_MAIL_MESSAGES")).toInt());
        QVERIFY2(check.countText().startsWith(QLatin1String("Messages in server")), qPrintable(check.countText()));
    } else {
        QCOMPARE(refused.count(), 1);
        QCOMPARE(check.failure().text, QStringLiteral("Invalid password!"));
    }
    QCOMPARE(dialogs.messages(), QStringList{});
}

void TestLoginAgainstServers::subscriptionArrives()
{
    ScriptedDialogs dialogs;
    const QString maildir = m_env.value(QStringLiteral("ONDREL_SMTP_MAILDIR")) + QStringLiteral("/new");
    const QStringList before = QDir(maildir).entryList(QDir::Files);
    SubscribeList subscribe(new TcpClientSocket);
    subscribe.setWatchdogInterval(15000);
    QSignalSpy sent(&subscribe, &Conversation::finished);
    subscribe.start(m_env.value(QStringLiteral("ONDREL_HOST")), m_env.port(QStringLiteral("ONDREL_SMTP_PORT")),
                    QStringLiteral("anne@localhost"), m_env.value(QStringLiteral("ONDREL_SMTP_RCPT")));
    QVERIFY2(sent.wait(20000), qPrintable(subscribe.failure().text));
    QString arrived;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QString &f : QDir(maildir).entryList(QDir::Files))
                if (!before.contains(f))
                    arrived = maildir + u'/' + f;
            return !arrived.isEmpty();
        }(),
        10000);
    QFile f(arrived);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray message = f.readAll();
    QVERIFY2(message.contains("subscribe ondrel"), message.constData());
    QVERIFY(message.contains("anne@localhost"));
}

ONDREL_TEST_CLASS(TestLoginAgainstServers)
#include "tst_login_it.moc"
