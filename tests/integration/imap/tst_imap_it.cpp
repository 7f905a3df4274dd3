#include "ScriptedDialogs.h"
#include "ServersEnv.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/WindowRegistry.h"
#include "servers/imap/ImapSession.h"
#include "servers/windows/imap/TFIdximap.h"
#include "servers/windows/imap/TFStdDlg.h"
#include "store/grid/StringGridModel.h"
#include "store/windows/grid/TColorStringGrid.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// A second IMAP client (Python's imaplib) on the same account: runs code with m (logged in, folder selected).
QByteArray secondSession(const ServersEnv &env, const QString &folder, const QByteArray &code)
{
    const QByteArray script = "import imaplib, sys\n"
                              "m = imaplib.IMAP4(sys.argv[1], int(sys.argv[2]))\n"
                              "m.login(sys.argv[3], sys.argv[4])\n"
                              "m.select('\"' + sys.argv[5] + '\"')\n"
                              + code + "\nm.logout()\n";
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), env.value("ONDREL_HOST"),
                                        env.value("ONDREL_IMAP_PORT"), env.value("ONDREL_MAIL_USER"),
                                        env.value("ONDREL_MAIL_PASSWORD"), folder});
    p.waitForFinished(30000);
    return p.readAllStandardOutput() + p.readAllStandardError();
}

struct Session {
    StringGridModel cells;
    ImapSession session{new TcpClientSocket, cells};
    QSignalSpy indexed{&session, &ImapSession::indexFinished};
    QSignalSpy failed{&session, &Conversation::failed};
    QBuffer transcript;
    explicit Session(const QString &folder, bool pipelining = false)
    {
        cells.SetColCount(6);
        transcript.open(QIODevice::WriteOnly);
        session.setTranscript(&transcript);
        session.setRemoteDir(QString());
        session.setCurrentFolder(folder);
        session.setOptions({pipelining});
        const Settings &s = settings();
        session.start(s.MailHost, s.MailPort, s.UserName, s.Password, 20000);
    }
    bool waitIndexed() { return QTest::qWaitFor([this] { return !indexed.isEmpty() || !failed.isEmpty(); }, 30000) && failed.isEmpty(); }
};

} // namespace

// The IMAP session and index window against the real Dovecot, on folders of their own (tests/peers/imap-seed.sh).
class TestImapAgainstServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { WindowRegistry::instance().clear(); }
    void headers_data();
    void headers();
    void readOnlyFolder();
    void bigMessageByItsLiteral();
    void secondSessionExpungesWhileOpen_data();
    void secondSessionExpungesWhileOpen();
    void tool();

private:
    bool seed(const QStringList &more = {});
    ServersEnv m_env;
    QTemporaryDir m_tmp;
};

bool TestImapAgainstServer::seed(const QStringList &more)
{
    return QProcess::execute(QStringLiteral("bash"), QStringList{QStringLiteral(ONDREL_SOURCE_DIR "/tests/peers/imap-seed.sh"),
                                                                 m_env.value(QStringLiteral("ONDREL_SERVERS_DIR"))}
                                                         + more)
           == 0;
}

void TestImapAgainstServer::initTestCase()
{
    if (!m_env.load())
        QSKIP(qPrintable(m_env.error()));
}

void TestImapAgainstServer::init()
{
    resetSettings();
    Settings &s = settings();
    s.MailClient = 1;
    s.MailHost = m_env.value(QStringLiteral("ONDREL_HOST"));
    s.MailPort = m_env.port(QStringLiteral("ONDREL_IMAP_PORT"));
    s.UserName = m_env.value(QStringLiteral("ONDREL_MAIL_USER"));
    s.Password = m_env.value(QStringLiteral("ONDREL_MAIL_PASSWORD"));
    s.TimeOut = 20000;
    s.TmpDirectory = m_tmp.path();
    s.DeleteQuestion = false;
    s.CheckMailTime = 0;
    QVERIFY(seed()); // others' reset of the mailboxes removes the folders; they come back
}

void TestImapAgainstServer::headers_data()
{
    QTest::addColumn<bool>("pipelining");
    QTest::newRow("one at a time") << false;
    QTest::newRow("pipelined") << true;
}

// 8-bit and encoded headers and a 2,500-byte header line; the size item read by name from Dovecot's order.
void TestImapAgainstServer::headers()
{
    QFETCH(bool, pipelining);
    Session t(QStringLiteral("Headers"), pipelining);
    QVERIFY2(t.waitIndexed(), qPrintable(t.failed.isEmpty() ? QString() : t.failed.first().first().value<Failure>().text));
    QCOMPARE(t.session.messageCount(), 3);
    QCOMPARE(t.session.serverVersion(), QStringLiteral("IMAP4rev1"));
    QCOMPARE(t.cells.Cell(5, 1), QString::fromUtf8("Grüße aus München"));
    QCOMPARE(t.cells.Cell(5, 2), QString::fromUtf8("Grüße encoded"));
    QCOMPARE(t.cells.Cell(5, 3), QStringLiteral("Long header"));
    QCOMPARE(t.cells.Cell(4, 3), QStringLiteral("Seed Sender 3 <seed3@example.org>"));
    for (int r = 1; r <= 3; ++r) {
        QVERIFY(t.cells.Cell(1, r).toInt() > 0);
        QVERIFY(t.cells.Cell(2, r).endsWith(QStringLiteral("-----"))); // read or not, by an earlier run
    }
    QVERIFY(t.cells.Cell(1, 3).toInt() > 2500);
    t.session.logout();
    QTRY_VERIFY_WITH_TIMEOUT(t.session.isEnded(), 20000);
    QVERIFY(t.failed.isEmpty());
    QVERIFY(t.transcript.data().contains("C: 3 ********\n")); // the LOGIN line masked
    QVERIFY(!t.transcript.data().contains(m_env.value("ONDREL_MAIL_PASSWORD").toUtf8()));
}

// A folder Dovecot opens read-only: "R/O", the warning, and closing the window sends no LOGOUT.
void TestImapAgainstServer::readOnlyFolder()
{
    ScriptedDialogs dialogs;
    QPointer<TFIdximap> w = new TFIdximap(nullptr, {{QStringLiteral("remoteDir"), QString()},
                                                    {QStringLiteral("folder"), QStringLiteral("ReadOnly")}});
    QBuffer transcript;
    transcript.open(QIODevice::WriteOnly);
    w->session().setTranscript(&transcript);
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return w && w->BRead->isEnabled(); }, 30000));
    QCOMPARE(w->LReadWrite->text(), QStringLiteral("R/O"));
    QCOMPARE(w->SGMail->RowCount(), 3);
    QCOMPARE(dialogs.messages(), QStringList{"Warning: Folder is Read Only!"});
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(!w, 20000);
    QVERIFY(transcript.data().contains("select \"ReadOnly\""));
    QVERIFY(!transcript.data().contains("logout"));
}

// About 20 MB read by the literal's count straight into the file, the same bytes Dovecot counts.
void TestImapAgainstServer::bigMessageByItsLiteral()
{
    Session t(QStringLiteral("Big"), true);
    QVERIFY(t.waitIndexed());
    const qint64 size = t.cells.Cell(1, 1).toLongLong();
    QVERIFY(size > 20'000'000);
    const QString path = m_tmp.filePath(QStringLiteral("big"));
    QFile(path).open(QIODevice::WriteOnly);
    QSignalSpy got(&t.session, &ImapSession::retrieved);
    QSignalSpy progress(&t.session, &ImapSession::retrieveProgress);
    QVERIFY(t.session.retrieve(1, path));
    QVERIFY(QTest::qWaitFor([&] { return !got.isEmpty() || !t.failed.isEmpty(); }, 60000));
    QVERIFY(t.failed.isEmpty());
    QFile f(path);
    QCOMPARE(f.size(), size);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(300).contains("Subject: Big message"));
    f.seek(size - 25);
    QCOMPARE(f.readAll(), QByteArray("End of the big message.\r\n"));
    QVERIFY(progress.size() >= 2);
    QCOMPARE(progress.last().first().toInt(), 100);
    t.session.logout();
    QTRY_VERIFY_WITH_TIMEOUT(t.session.isEnded(), 20000);
}

// A second session expunges message 2 and delivers one while the window is open: at the next check the rows
// renumber and grow, and the next flag lands on the right message.
void TestImapAgainstServer::secondSessionExpungesWhileOpen_data()
{
    QTest::addColumn<bool>("idle");
    QTest::newRow("CHECK") << false;
    QTest::newRow("IDLE") << true;
}

void TestImapAgainstServer::secondSessionExpungesWhileOpen()
{
    QFETCH(bool, idle);
    settings().ImapIdle = idle;
    QVERIFY(seed({QStringLiteral("--reset"), QStringLiteral("Renumber")}));
    ScriptedDialogs dialogs;
    QPointer<TFIdximap> w = new TFIdximap(nullptr, {{QStringLiteral("remoteDir"), QString()},
                                                    {QStringLiteral("folder"), QStringLiteral("Renumber")}});
    w->runStdDlg = [](TFStdDlg &) {}; // the new-mail dialog: closed without a button
    w->show();
    QVERIFY(QTest::qWaitFor([&] { return w && w->BRead->isEnabled() && w->session().isIdle()
                                         && w->session().idling() == idle; }, 30000));
    QCOMPARE(w->SGMail->RowCount(), 6);
    const QByteArray out = secondSession(m_env, QStringLiteral("Renumber"),
                                         "m.store('2', '+FLAGS', '\\\\Deleted'); m.expunge()\n"
                                         "m.append('Renumber', None, None, b'From: Late <late@example.org>\\r\\n"
                                         "Subject: Renumber late\\r\\n\\r\\nLate.\\r\\n')");
    QVERIFY2(!out.contains("Error") && !out.contains("Traceback"), out.constData());
    if (!idle)
        w->TimernoopTimer(); // checkmailtime 0: a CHECK now, while idle; with IDLE the server tells at once
    QVERIFY(QTest::qWaitFor([&] { return w && w->SGMail->Cell(5, 5) == QStringLiteral("Renumber late"); }, 20000));
    QStringList rows;
    for (int r = 1; r < w->SGMail->RowCount(); ++r)
        rows << w->SGMail->Cell(0, r) + u':' + w->SGMail->Cell(5, r);
    QCOMPARE(rows, (QStringList{"1:Renumber 1", "2:Renumber 3", "3:Renumber 4", "4:Renumber 5", "5:Renumber late"}));
    QVERIFY(QTest::qWaitFor([&] { return w->session().isIdle(); }, 20000));
    w->SGMail->SelectRow(3); // "Renumber 4", now message 3
    w->FlagKey(u'F');
    QVERIFY(QTest::qWaitFor([&] { return w->session().isIdle(); }, 20000));
    const QByteArray flagged = secondSession(m_env, QStringLiteral("Renumber"),
                                             "t, d = m.search(None, 'FLAGGED'); print(d[0].decode())\n"
                                             "t, h = m.fetch(d[0].decode(), '(BODY.PEEK[HEADER.FIELDS (SUBJECT)])')\n"
                                             "print(h[0][1].decode().strip())");
    QCOMPARE(flagged.trimmed(), QByteArray("3\nSubject: Renumber 4"));
    w->close();
    QTRY_VERIFY_WITH_TIMEOUT(!w, 20000);
}

void TestImapAgainstServer::tool()
{
#ifdef ONDREL_TOOL_PATH
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ONDREL_PASSWORD"), settings().Password);
    p.setProcessEnvironment(env);
    const QString at = settings().MailHost + u':' + QString::number(settings().MailPort);
    p.start(QStringLiteral(ONDREL_TOOL_PATH), {"imap", "index", at, settings().UserName, "Headers"});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[1].endsWith("\tGr\xc3\xbc\xc3\x9f" "e encoded"));
    const QString out = m_tmp.filePath(QStringLiteral("tool-msg"));
    p.start(QStringLiteral(ONDREL_TOOL_PATH), {"imap", "fetch", at, settings().UserName, "Headers", "3", out});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("X-Long: yyyy"));
    p.start(QStringLiteral(ONDREL_TOOL_PATH), {"imap", "index", at, settings().UserName, "No such folder"});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(p.readAllStandardError().contains("NO "));
#else
    QSKIP("ondrel-tool is not built");
#endif
}

ONDREL_TEST_CLASS(TestImapAgainstServer)
#include "tst_imap_it.moc"
