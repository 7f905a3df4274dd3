#include "ScriptedDialogs.h"
#include "ServersEnv.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/WindowRegistry.h"
#include "servers/pop3/Pop3Session.h"
#include "servers/windows/pop3/TFIndex.h"
#include "servers/windows/pop3/TFIndexll.h"
#include "store/mailbox/Mailbox.h"
#include "store/grid/StringGridModel.h"
#include "store/windows/grid/TColorStringGrid.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

// The server index window against the real Dovecot POP3 server and its seeded mailbox.
class TestPop3AgainstServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void indexAndRead();
    void markedMessageDeletedAtQuit();
    void retrieveAll_data();
    void retrieveAll();
    void tool();

private:
    int countOnServer();
    ServersEnv m_env;
    QTemporaryDir m_tmp;
};

void TestPop3AgainstServer::initTestCase()
{
    if (!m_env.load())
        QSKIP(qPrintable(m_env.error()));
}

void TestPop3AgainstServer::init()
{
    resetSettings();
    Settings &s = settings();
    s.MailHost = m_env.value(QStringLiteral("ONDREL_HOST"));
    s.MailPort = m_env.port(QStringLiteral("ONDREL_POP3_PORT"));
    s.UserName = m_env.value(QStringLiteral("ONDREL_MAIL_USER"));
    s.Password = m_env.value(QStringLiteral("ONDREL_MAIL_PASSWORD"));
    s.TimeOut = 15000;
    s.NoopSlice = 20000;
    s.TmpDirectory = m_tmp.path();
    s.DeleteQuestion = false;
    s.UserDir = m_tmp.path();
    QFile::remove(TFIndexll::storePath());
}

void TestPop3AgainstServer::cleanup()
{
    WindowRegistry::instance().clear();
    // The seeded mailbox back for the next test (nobody is logged in now).
    const QString dir = QFileInfo(qEnvironmentVariable("ONDREL_SERVERS_ENV")).absolutePath();
    QCOMPARE(QProcess::execute(QStringLiteral("bash"),
                               {QStringLiteral(ONDREL_SOURCE_DIR "/tests/peers/reset-mail.sh"), dir}),
             0);
}

// The message count a fresh session sees.
int TestPop3AgainstServer::countOnServer()
{
    StringGridModel cells;
    cells.SetColCount(6);
    Pop3Session session(new TcpClientSocket, cells);
    QSignalSpy indexed(&session, &Pop3Session::indexFinished);
    QSignalSpy empty(&session, &Pop3Session::mailboxEmpty);
    QSignalSpy failed(&session, &Conversation::failed);
    const Settings &s = settings();
    session.start(s.MailHost, s.MailPort, s.UserName, s.Password, false, 15000, 0);
    if (!QTest::qWaitFor([&] { return indexed.count() + empty.count() + failed.count() > 0; }, 20000)
        || !failed.isEmpty())
        return -1;
    session.quit();
    QTest::qWaitFor([&] { return session.isEnded(); }, 20000);
    return session.messageCount();
}

void TestPop3AgainstServer::indexAndRead()
{
    ScriptedDialogs dialogs;
    QList<QVariantMap> opened;
    WindowRegistry::instance().registerFactory(QStringLiteral("TFReading"), [&opened](const WindowArgs &args) {
        opened.append(args);
        return new QWidget;
    });
    QPointer<TFIndex> w = new TFIndex;
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return w && w->BRead->isEnabled(); }, 20000));
    const int count = m_env.value(QStringLiteral("ONDREL_MAIL_MESSAGES")).toInt();
    QCOMPARE(w->SGMail->RowCount(), count + 1);
    QCOMPARE(w->SGMail->Cell(5, 1), QStringLiteral("First test message"));
    QCOMPARE(w->SGMail->Cell(3, 1), QStringLiteral("06 Jan 25"));
    QCOMPARE(w->SGMail->Cell(4, 3), QStringLiteral("J\u00fcrgen Dr\u00ef <sender3@example.com>"));
    QCOMPARE(w->SGMail->Cell(5, 3), QStringLiteral("Gr\u00fc\u00dfe"));
    w->SGMail->SelectRow(3);
    w->BRead->click();
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 20000);
    QFile f(opened[0].value(QStringLiteral("file")).toString());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    QVERIFY2(raw.startsWith("+OK " + w->SGMail->Cell(1, 3).toLatin1() + " octets\r\n"), raw.left(40).constData());
    QVERIFY(raw.endsWith("\r\n.\r\n"));
    QCOMPARE(w->SGMail->Cell(2, 3), QStringLiteral("R-----"));
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(!w, 20000);
    QCOMPARE(countOnServer(), count); // nothing marked, nothing deleted
    QCOMPARE(dialogs.messages(), QStringList{});
}

void TestPop3AgainstServer::markedMessageDeletedAtQuit()
{
    ScriptedDialogs dialogs;
    const int count = m_env.value(QStringLiteral("ONDREL_MAIL_MESSAGES")).toInt();
    QPointer<TFIndex> w = new TFIndex;
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return w && w->BRead->isEnabled(); }, 20000));
    w->SGMail->SelectRow(2);
    w->BDelete->click();
    w->BCancel->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w, 20000);
    QCOMPARE(countOnServer(), count - 1);
    QCOMPARE(dialogs.messages(), QStringList{});
}

void TestPop3AgainstServer::retrieveAll_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("all and keep") << 1;
    QTest::newRow("all and delete") << 2;
}

void TestPop3AgainstServer::retrieveAll()
{
    QFETCH(int, way);
    settings().GetMailWay = way;
    ScriptedDialogs dialogs;
    const int count = m_env.value(QStringLiteral("ONDREL_MAIL_MESSAGES")).toInt();
    QPointer<TFIndexll> w = new TFIndexll;
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return w && w->BRead->isEnabled(); }, 20000));
    QCOMPARE(w->SGMail->RowCount(), count + 1);
    QCOMPARE(w->SGMail->Cell(5, 3), QStringLiteral("Gr\u00fc\u00dfe"));
    qint64 stored = 0;
    QVERIFY(CountMessages(TFIndexll::storePath(), StoreSeparator, stored).ok());
    QCOMPARE(stored, count);
    QFile store(TFIndexll::storePath());
    QVERIFY(store.open(QIODevice::ReadOnly));
    QVERIFY(store.readLine().startsWith("+OK message ("));
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(!w, 20000);
    QCOMPARE(countOnServer(), way == 2 ? 0 : count);
    QCOMPARE(dialogs.messages(), QStringList{});
}

// ondrel-tool pop3 over the same sessions: the index rows, then the store filled and the server emptied.
void TestPop3AgainstServer::tool()
{
#ifndef ONDREL_TOOL_PATH
    QSKIP("ondrel-tool is not built");
#else
    const Settings &s = settings();
    const QString where = s.MailHost + u':' + QString::number(s.MailPort);
    const int count = m_env.value(QStringLiteral("ONDREL_MAIL_MESSAGES")).toInt();
    const auto run = [&](const QStringList &args, QByteArray &out) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ONDREL_PASSWORD"), s.Password);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ONDREL_TOOL_PATH), args);
        p.waitForFinished(30000);
        out = p.readAllStandardOutput();
        return p.exitCode();
    };
    QByteArray out;
    QCOMPARE(run({"pop3", "index", where, s.UserName}, out), 0);
    const QList<QByteArray> lines = out.split('\n');
    QCOMPARE(lines.size(), count + 1); // and the empty rest after the last line end
    QVERIFY2(lines[0].startsWith("1\t") && lines[0].endsWith("\tFirst test message"), lines[0].constData());
    // Only new messages: a second run stores nothing more.
    const QString kept = m_tmp.filePath(QStringLiteral("kept.box"));
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(run({"pop3", "retrieve", where, s.UserName, kept, "--only-new"}, out), 0);
        QCOMPARE(out, (i == 0 ? QByteArray::number(count) : QByteArray("0")) + " stored\n");
    }
    qint64 keptCount = 0;
    QVERIFY(CountMessages(kept, StoreSeparator, keptCount).ok());
    QCOMPARE(keptCount, count);
    const QString store = m_tmp.filePath(QStringLiteral("tool.box"));
    QCOMPARE(run({"pop3", "retrieve", where, s.UserName, store, "--delete"}, out), 0);
    qint64 stored = 0;
    QVERIFY(CountMessages(store, StoreSeparator, stored).ok());
    QCOMPARE(stored, count);
    QCOMPARE(countOnServer(), 0);
    QCOMPARE(run({"pop3", "index", "nowhere"}, out), 2);
#endif
}

ONDREL_TEST_CLASS(TestPop3AgainstServer)

#include "tst_pop3_it.moc"
