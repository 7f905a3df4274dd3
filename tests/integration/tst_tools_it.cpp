#include "ScriptedDialogs.h"
#include "ServersEnv.h"
#include "TestMain.h"

#include "platform/TcpClientSocket.h"
#include "core/config/Settings.h"
#include "tools/EchoQuery.h"
#include "tools/FingerQuery.h"
#include "tools/SystemClock.h"
#include "tools/TimeQuery.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

// The finger, echo and time conversations against the real servers.
class TestToolsAgainstServers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void fingerOfTheTestUser();
    void echoRoundTrip_data();
    void echoRoundTrip();
    void timeOfDay();

private:
    QString host() const { return m_env.value(QStringLiteral("ONDREL_HOST")); }
    ServersEnv m_env;
};

void TestToolsAgainstServers::initTestCase()
{
    if (!m_env.load())
        QSKIP(qPrintable(m_env.error()));
    // The time test must never set the real clock.
    installClockSetter([](qint64) { return QString(); });
}

void TestToolsAgainstServers::init()
{
    resetSettings();
    settings().TimeOut = 15000;
}

void TestToolsAgainstServers::cleanupTestCase()
{
    installClockSetter({});
    resetSettings();
}

void TestToolsAgainstServers::fingerOfTheTestUser()
{
    ScriptedDialogs dialogs;
    FingerQuery q(new TcpClientSocket);
    QSignalSpy finished(&q, &Conversation::finished);
    const QString user = m_env.value(QStringLiteral("ONDREL_FINGER_USER"));
    QVERIFY(q.start(host(), m_env.port(QStringLiteral("ONDREL_FINGER_PORT")), user));
    QVERIFY2(finished.wait(20000), qPrintable(dialogs.shown.join(u'|')));
    const QString all = q.lines().join(u'\n');
    QVERIFY2(all.contains(QStringLiteral("Login: ") + user), qPrintable(all));
    QVERIFY2(!all.contains(u'\r'), qPrintable(all));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestToolsAgainstServers::echoRoundTrip_data()
{
    QTest::addColumn<QByteArray>("probe");
    QTest::newRow("echo probe") << QByteArray();
    QTest::newRow("long text") << QByteArray(20000, 'q') + "\r\n";
}

void TestToolsAgainstServers::echoRoundTrip()
{
    QFETCH(QByteArray, probe);
    ScriptedDialogs dialogs;
    EchoQuery q(new TcpClientSocket);
    if (!probe.isEmpty())
        q.setProbe(probe);
    QSignalSpy finished(&q, &Conversation::finished);
    q.start(host(), m_env.port(QStringLiteral("ONDREL_ECHO_PORT")));
    QVERIFY2(finished.wait(20000), qPrintable(dialogs.shown.join(u'|')));
    QVERIFY(q.elapsedMs() >= 0);
    QVERIFY(q.resultText().endsWith(QStringLiteral(" ms")));
}

void TestToolsAgainstServers::timeOfDay()
{
    ScriptedDialogs dialogs;
    TimeQuery q(new TcpClientSocket);
    QSignalSpy finished(&q, &Conversation::finished);
    q.start(host(), m_env.port(QStringLiteral("ONDREL_TIME_PORT")), 0, false, true);
    QVERIFY2(finished.wait(20000), qPrintable(dialogs.shown.join(u'|')));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QVERIFY2(qAbs(q.result().utcSeconds - now) < 5, qPrintable(QString::number(q.result().utcSeconds - now)));
    const QTime utc = QDateTime::fromSecsSinceEpoch(q.result().utcSeconds, Qt::UTC).time();
    QCOMPARE(q.resultText(), utc.toString(QStringLiteral("HH:mm:ss")));
}

ONDREL_TEST_CLASS(TestToolsAgainstServers)

#include "tst_tools_it.moc"
