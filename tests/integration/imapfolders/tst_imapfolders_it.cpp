#include "ServersEnv.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "platform/TcpClientSocket.h"
#include "servers/imap/ImapAppender.h"
#include "servers/imap/ImapFolderOps.h"
#include "servers/imap/ImapNames.h"
#include "servers/imap/ImapSession.h"
#include "store/grid/StringGridModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// What a second session sees, through Python's imaplib: the script gets the connection
// as m (logged in) and the test's arguments as args; its output is returned.
QByteArray peek(const ServersEnv &env, const QByteArray &script, const QStringList &args = {})
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("ONDREL_PEEK_PASSWORD"), env.value(QStringLiteral("ONDREL_MAIL_PASSWORD")));
    p.setProcessEnvironment(e);
    const QByteArray prelude = "import imaplib, os, sys\n"
                               "args = sys.argv[4:]\n"
                               "m = imaplib.IMAP4(sys.argv[1], int(sys.argv[2]))\n"
                               "m.login(sys.argv[3], os.environ['ONDREL_PEEK_PASSWORD'])\n";
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(prelude + script),
                                                   env.value(QStringLiteral("ONDREL_HOST")),
                                                   env.value(QStringLiteral("ONDREL_IMAP_PORT")),
                                                   env.value(QStringLiteral("ONDREL_MAIL_USER"))}
                                           + args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qWarning("peek failed: %s", p.readAllStandardError().constData());
    return p.readAllStandardOutput().trimmed();
}

// One session of the program with its folder commands, logged in and idle in folder.
struct Client {
    StringGridModel cells;
    ImapSession *session;
    std::unique_ptr<ImapFolderOps> ops;
    std::unique_ptr<ImapAppender> appender;
    QStringList statuses, messages;

    Client(const ServersEnv &env, const QString &remoteDir, const QString &tmp)
    {
        cells.SetColCount(6);
        cells.SetRowCount(2);
        session = new ImapSession(new TcpClientSocket, cells);
        ops = std::make_unique<ImapFolderOps>(*session);
        appender = std::make_unique<ImapAppender>(*session, tmp, 91,
                                                  [this](const QString &f) { return ops->folders().wireName(f); });
        QObject::connect(ops.get(), &ImapFolderOps::status, [this](const QString &t) { statuses << t; });
        QObject::connect(ops.get(), &ImapFolderOps::message, [this](const QString &t) { messages << t; });
        QObject::connect(appender.get(), &ImapAppender::status, [this](const QString &t) { statuses << t; });
        session->setRemoteDir(remoteDir);
        session->setFolderListHook([this] { ops->listFolders([this] { session->selectFolder(session->currentFolder()); }); });
        session->start(env.value(QStringLiteral("ONDREL_HOST")), env.port(QStringLiteral("ONDREL_IMAP_PORT")),
                       env.value(QStringLiteral("ONDREL_MAIL_USER")), env.value(QStringLiteral("ONDREL_MAIL_PASSWORD")),
                       15000);
    }
    ~Client()
    {
        appender.reset();
        ops.reset();
        delete session;
    }
    bool waitIdle(int ms = 15000)
    {
        QTest::qWait(1);
        for (int i = 0; i < ms / 10 && !(session->isIdle() && session->indexed()) && !session->isEnded(); ++i)
            QTest::qWait(10);
        return session->isIdle();
    }
    bool select(const QString &folder)
    {
        session->selectFolder(folder);
        return waitIdle();
    }
};

} // namespace

// The remote folder commands against the real Dovecot and the folders of tests/peers/imap-folders.sh,
// each command's effect checked from a second session.
class TestImapFoldersAgainstServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!m_env.load())
            QSKIP(qPrintable(m_env.error()));
        // Other tests put the seeded mail back (which removes every folder): the folders again.
        const QString dir = QFileInfo(qEnvironmentVariable("ONDREL_SERVERS_ENV")).absolutePath();
        QCOMPARE(QProcess::execute(QStringLiteral("bash"),
                                   {QStringLiteral(ONDREL_SOURCE_DIR "/tests/peers/imap-folders.sh"), dir}),
                 0);
        m_run = QStringLiteral("Ondrel/Run %1").arg(QCoreApplication::applicationPid());
    }
    void init() { settings() = Settings(); }
    void cleanupTestCase()
    {
        if (!m_run.isEmpty())
            peek(m_env,
                 "typ, lines = m.list('\"\"', '\"' + args[0] + '*\"')\n"
                 "for l in sorted(lines or [], reverse=True):\n"
                 "    if l: m.delete(l.decode().split(' \"/\" ', 1)[1])\n",
                 {m_run});
    }

    void folderList_data()
    {
        QTest::addColumn<QString>("remoteDir");
        QTest::addColumn<QString>("prefix"); // of the seeded names in the box
        QTest::addColumn<bool>("fellBack");
        QTest::newRow("~/mail/") << QStringLiteral("~/mail/") << QString() << false;
        QTest::newRow("top level") << QString() << QString() << false;
        QTest::newRow("no/such/ falls back") << QStringLiteral("no/such/") << QString() << true;
    }
    void folderList()
    {
        QFETCH(QString, remoteDir);
        QFETCH(bool, fellBack);
        Client c(m_env, remoteDir, m_tmp.path());
        QVERIFY(c.waitIdle());
        const QStringList items = c.ops->folders().items();
        QCOMPARE(items.first(), QStringLiteral("INBOX"));
        QCOMPARE(items.count(QStringLiteral("INBOX")), 1);
        QVERIFY(!items.contains(QStringLiteral("inbox")));
        for (const char *name : {"Ondrel/Tree/Deep/Leaf", "Ondrel/With blanks", "Ondrel/Many 01", "Ondrel/Many 60", "Drafts"})
            QVERIFY2(items.contains(QString::fromLatin1(name)), name);
        QVERIFY(items.contains(QStringLiteral("Ondrel/Entwürfe ä")));
        // \Noselect parents are no folders to open.
        QVERIFY(!items.contains(QStringLiteral("Ondrel")) && !items.contains(QStringLiteral("Ondrel/Tree")));
        QVERIFY(items.size() >= 65);
        QCOMPARE(c.ops->folders().menuItems().size(), 51);
        QCOMPARE(c.statuses.join('|').contains(QStringLiteral("No folders under the remote folder prefix")), fellBack);
        // The folders open: SELECT of the non-ASCII one and of the one with blanks.
        QVERIFY(c.select(QStringLiteral("Ondrel/Entwürfe ä")));
        QVERIFY(c.select(QStringLiteral("Ondrel/With blanks")));
        QVERIFY(!c.session->isEnded());
    }

    void createRenameDelete()
    {
        Client c(m_env, QStringLiteral("~/mail/"), m_tmp.path());
        QVERIFY(c.waitIdle());
        const QString made = m_run + QStringLiteral("/Neu \"ä\" b");
        const QString renamed = m_run + QStringLiteral("/Renamed one");
        const QByteArray list = "typ, lines = m.list('\"\"', '\"' + args[0] + '/*\"')\n"
                                "print('\\n'.join(sorted(l.decode().split(' \"/\" ', 1)[1] for l in lines if l)))\n";

        QVERIFY(c.ops->create(made));
        QVERIFY(c.waitIdle());
        QCOMPARE(c.messages.last(), QStringLiteral("Folder created!"));
        QCOMPARE(peek(m_env, list, {m_run}), QByteArray("\"" + m_run.toUtf8() + "/Neu \\\"&AOQ-\\\" b\""));
        QVERIFY(c.ops->folders().contains(made));

        QVERIFY(c.ops->create(made)); // it exists: refused
        QVERIFY(c.waitIdle());
        QCOMPARE(c.messages.last(), QStringLiteral("I can not create the folder!"));

        QVERIFY(c.ops->rename(made, renamed));
        QVERIFY(c.waitIdle());
        QCOMPARE(c.messages.last(), QStringLiteral("Folder renamed!"));
        QCOMPARE(peek(m_env, list, {m_run}), QByteArray("\"" + m_run.toUtf8() + "/Renamed one\""));

        QVERIFY(c.ops->remove(renamed));
        QVERIFY(c.waitIdle());
        QCOMPARE(c.messages.last(), QStringLiteral("Folder deleted!"));
        QCOMPARE(peek(m_env, list, {m_run}), QByteArray());
        QVERIFY(!c.ops->remove(QStringLiteral("INBOX")));
    }

    // Appends (the composing window's copy and a reading window's message), copy, move and search.
    void appendCopyMoveSearch()
    {
        Client c(m_env, QStringLiteral("~/mail/"), m_tmp.path());
        QVERIFY(c.waitIdle());
        const QString src = m_run + QStringLiteral("/Source ä");
        const QString dst = m_run + QStringLiteral("/Target b");
        QVERIFY(c.ops->create(src));
        QVERIFY(c.waitIdle());
        QVERIFY(c.ops->create(dst));
        QVERIFY(c.waitIdle());

        QByteArray big;
        for (int i = 0; i < 20000; ++i)
            big += "Line " + QByteArray::number(i) + " of a long message, to travel in many blocks\n";
        const QList<QByteArray> files = {
            "From someone@example.org Mon Mar  3 10:15:00 1997\nSubject: folder-it one\nFrom: a@example.org\n\nFirst body\n",
            "Subject: folder-it two\r\nFrom: b@example.org\r\n\r\nSecond body\r\n" + big};
        QSignalSpy done(c.appender.get(), &ImapAppender::finished);
        for (int i = 0; i < files.size(); ++i) {
            const QString path = m_tmp.path() + QStringLiteral("/message %1.txt").arg(i);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(files.at(i));
            f.close();
            QVERIFY(c.appender->request(path, src));
        }
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 30000);
        QVERIFY(done.at(0).first().toBool() && done.at(1).first().toBool());
        QCOMPARE(c.statuses.count(QStringLiteral("Message saved.")), 2);

        const QByteArray fetchAll = "m.select('\"' + args[0] + '\"')\n"
                                    "typ, data = m.fetch('1:*', '(FLAGS RFC822)')\n"
                                    "for part in data:\n"
                                    "    if isinstance(part, tuple):\n"
                                    "        sys.stdout.buffer.write(b'FLAGS ' + part[0] + b'\\n' + part[1] + b'\\n=====\\n')\n";
        const QByteArray wireSrc = ImapNames::encode(src);
        QByteArray seen = peek(m_env, fetchAll, {QString::fromLatin1(wireSrc)});
        const QByteArrayList parts = seen.split('=');
        QVERIFY2(seen.count("\\Seen") == 2, seen.left(400).constData());
        QVERIFY(seen.contains("Subject: folder-it one\r\nFrom: a@example.org\r\n\r\nFirst body\r\n"));
        QVERIFY(!seen.contains("From someone@example.org"));
        QByteArray bigCrLf = big;
        bigCrLf.replace('\n', "\r\n");
        QVERIFY(seen.contains("Second body\r\n" + bigCrLf));

        // Copy both to the target, then move them: the sources end marked \Deleted.
        QVERIFY(c.select(src));
        QCOMPARE(c.session->messageCount(), 2);
        QSignalSpy copied(c.ops.get(), &ImapFolderOps::copyDone);
        QVERIFY(c.ops->copy({1, 2}, dst, false));
        QVERIFY(copied.wait(15000));
        QVERIFY(copied.last().first().toBool());
        QVERIFY(c.ops->copy({2}, dst, true));
        QVERIFY(copied.wait(15000));
        QVERIFY(copied.last().first().toBool());
        QVERIFY(c.session->store({2}, " +FLAGS (\\Deleted)"));
        QVERIFY(c.waitIdle());
        const QByteArray flags = "m.select('\"' + args[0] + '\"')\n"
                                 "typ, data = m.fetch('1:*', '(FLAGS BODY.PEEK[HEADER.FIELDS (SUBJECT)])')\n"
                                 "for part in data:\n"
                                 "    if isinstance(part, tuple):\n"
                                 "        print(part[0].decode().split('(', 1)[1].split(' BODY')[0].replace(' \\\\Recent', ''), part[1].decode().strip())\n";
        QCOMPARE(peek(m_env, flags, {QString::fromLatin1(ImapNames::encode(dst))}),
                 QByteArray("FLAGS (\\Seen) Subject: folder-it one\n"
                            "FLAGS (\\Seen) Subject: folder-it two\n"
                            "FLAGS (\\Seen) Subject: folder-it two"));
        QCOMPARE(peek(m_env, flags, {QString::fromLatin1(wireSrc)}),
                 QByteArray("FLAGS (\\Seen) Subject: folder-it one\n"
                            "FLAGS (\\Deleted \\Seen) Subject: folder-it two"));

        // Search the source folder; a NO ends the series with its text and the session goes on.
        QSignalSpy found(c.ops.get(), &ImapFolderOps::searchDone);
        QVERIFY(c.ops->search(ImapSearch::build(ImapSearch::Subject, ImapSearch::NoFlag, QStringLiteral("folder-it two"))));
        QVERIFY(found.wait(15000));
        QCOMPARE(found.last().first().toStringList(), QStringList{"2"});
        QVERIFY(c.ops->search(ImapSearch::build(ImapSearch::From, ImapSearch::Deleted, QString())));
        QVERIFY(found.wait(15000));
        QCOMPARE(found.last().first().toStringList(), QStringList{"2"});
        QVERIFY(c.ops->search(ImapSearch::build(ImapSearch::Body, ImapSearch::NoFlag, QStringLiteral("nowhere-to-be-found"))));
        QVERIFY(found.wait(15000));
        QCOMPARE(found.last().first().toStringList(), QStringList{"0"});
        QCOMPARE(c.messages.last(), QStringLiteral("Nothing found."));
        QVERIFY(c.ops->search(ImapSearch::build(ImapSearch::Subject, ImapSearch::Seen, QStringLiteral("Grüße"))));
        QVERIFY(found.wait(15000));
        QCOMPARE(found.last().first().toStringList(), QStringList{"0"});

        // A copy to a folder that does not exist: "Error." and the server's text.
        QVERIFY(c.ops->copy({1}, m_run + QStringLiteral("/Missing"), false));
        QVERIFY(copied.wait(15000));
        QVERIFY(!copied.last().first().toBool());
        QCOMPARE(c.statuses.last(), QStringLiteral("Error."));
        QVERIFY(c.messages.last().startsWith(QStringLiteral("NO")));
        QVERIFY(c.waitIdle());

        // An append to a folder that does not exist is refused before "+": nothing of the message
        // may follow, or the server would read it as commands; the session goes on.
        QVERIFY(c.appender->request(m_tmp.path() + QStringLiteral("/message 0.txt"), m_run + QStringLiteral("/Missing")));
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 3, 15000);
        QVERIFY(!done.last().first().toBool());
        QCOMPARE(c.statuses.last(), QStringLiteral("I can not copy those messages!"));
        QVERIFY(c.waitIdle());
        QVERIFY(c.ops->search(ImapSearch::build(ImapSearch::Subject, ImapSearch::NoFlag, QStringLiteral("folder-it one"))));
        QVERIFY(found.wait(15000));
        QCOMPARE(found.last().first().toStringList(), QStringList{"1"});
        QVERIFY(!c.session->isEnded());
    }

private:
    ServersEnv m_env;
    QTemporaryDir m_tmp;
    QString m_run;
};
ONDREL_TEST_CLASS(TestImapFoldersAgainstServer)

#include "tst_imapfolders_it.moc"
