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
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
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

// Checks of the ...Once() functions: a failure after the shared mailboxes were put back asks for another run.
#define IT_VERIFY(cond)                                                                                       \
    do {                                                                                                      \
        if (!(cond)) {                                                                                        \
            if (resetMeanwhile())                                                                             \
                return false;                                                                                 \
            QTest::qVerify(false, #cond, "", __FILE__, __LINE__);                                             \
            return true;                                                                                      \
        }                                                                                                     \
    } while (false)
#define IT_COMPARE(actual, expected)                                                                          \
    do {                                                                                                      \
        const auto a_ = (actual);                                                                             \
        const auto e_ = (expected);                                                                           \
        if (!(a_ == e_)) {                                                                                    \
            if (resetMeanwhile())                                                                             \
                return false;                                                                                 \
            QTest::qCompare(a_, e_, #actual, #expected, __FILE__, __LINE__);                                  \
            return true;                                                                                      \
        }                                                                                                     \
    } while (false)

// The remote folder commands against the real Dovecot and the folders of tests/peers/imap-folders.sh,
// each command's effect checked from a second session.
class TestImapFoldersAgainstServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!m_env.load())
            QSKIP(qPrintable(m_env.error()));
        m_run = QStringLiteral("Ondrel/Run %1").arg(QCoreApplication::applicationPid());
    }
    void init()
    {
        settings() = Settings();
        m_mailDir = QFileInfo(m_env.value(QStringLiteral("ONDREL_MAIL_INBOX"))).absolutePath();
        seed();
    }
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
        QTest::addColumn<bool>("fellBack");
        QTest::newRow("~/mail/") << QStringLiteral("~/mail/") << false;
        QTest::newRow("top level") << QString() << false;
        QTest::newRow("no/such/ falls back") << QStringLiteral("no/such/") << true;
    }
    void folderList()
    {
        QFETCH(QString, remoteDir);
        QFETCH(bool, fellBack);
        attempts([&] { return folderListOnce(remoteDir, fellBack); });
    }
    void createRenameDelete() { attempts([this] { return createRenameDeleteOnce(); }); }
    // A rename of a parent renames its children on the server and in the box.
    void renameParent() { attempts([this] { return renameParentOnce(); }); }
    // Appends (the composing window's copy and a reading window's message), copy, move and search.
    void appendCopyMoveSearch() { attempts([this] { return appendCopyMoveSearchOnce(); }); }
    // A second session expunges a message while a move runs: the rest of the series, COPYs and
    // STOREs, still names the messages chosen.
    void moveWhileAnotherExpunges() { attempts([this] { return moveWhileAnotherExpungesOnce(); }); }

private:
    // Other users of the shared servers put the seeded mail back now and then (reset-mail.sh), which
    // removes every folder. A check that fails after that happened is no finding: the test runs again
    // (three times at most). Each ...Once() returns false for "again", true when it ended (passed or failed).
    void seed()
    {
        m_mailDirMade = QFileInfo(m_mailDir).birthTime();
        const QString dir = QFileInfo(qEnvironmentVariable("ONDREL_SERVERS_ENV")).absolutePath();
        QCOMPARE(QProcess::execute(QStringLiteral("bash"),
                                   {QStringLiteral(ONDREL_SOURCE_DIR "/tests/peers/imap-folders.sh"), dir}),
                 0);
    }
    bool resetMeanwhile() const { return QFileInfo(m_mailDir).birthTime() != m_mailDirMade; }
    void attempts(const std::function<bool()> &once)
    {
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                qWarning("The shared mailboxes were put back while the test ran: once more.");
                seed();
            }
            if (once())
                return;
        }
        QFAIL("the shared mailboxes were put back during each of three runs");
    }

    bool folderListOnce(const QString &remoteDir, bool fellBack)
    {
        Client c(m_env, remoteDir, m_tmp.path());
        IT_VERIFY(c.waitIdle());
        const QStringList items = c.ops->folders().items();
        IT_COMPARE(items.first(), QStringLiteral("INBOX"));
        IT_COMPARE(items.count(QStringLiteral("INBOX")), 1);
        IT_VERIFY(!items.contains(QStringLiteral("inbox")));
        for (const char *name : {"Ondrel/Tree/Deep/Leaf", "Ondrel/With blanks", "Ondrel/Many 01", "Ondrel/Many 60"})
            IT_VERIFY(items.contains(QString::fromLatin1(name)));
        IT_VERIFY(items.contains(QStringLiteral("Ondrel/Entwürfe ä")));
        // \Noselect parents are no folders to open.
        IT_VERIFY(!items.contains(QStringLiteral("Ondrel")) && !items.contains(QStringLiteral("Ondrel/Tree")));
        IT_VERIFY(items.size() >= 64);
        IT_COMPARE(c.ops->folders().menuItems().size(), 51);
        IT_COMPARE(c.statuses.join('|').contains(QStringLiteral("No folders under the remote folder prefix")), fellBack);
        // The folders open: SELECT of the non-ASCII one and of the one with blanks.
        IT_VERIFY(c.select(QStringLiteral("Ondrel/Entwürfe ä")));
        IT_VERIFY(c.select(QStringLiteral("Ondrel/With blanks")));
        IT_VERIFY(!c.session->isEnded());
        return true;
    }

    bool createRenameDeleteOnce()
    {
        Client c(m_env, QStringLiteral("~/mail/"), m_tmp.path());
        IT_VERIFY(c.waitIdle());
        const QString made = m_run + QStringLiteral("/Neu \"ä\" b");
        const QString renamed = m_run + QStringLiteral("/Renamed one");
        const QByteArray list = "typ, lines = m.list('\"\"', '\"' + args[0] + '/*\"')\n"
                                "print('\\n'.join(sorted(l.decode().split(' \"/\" ', 1)[1] for l in lines if l)))\n";

        IT_VERIFY(c.ops->create(made));
        IT_VERIFY(c.waitIdle());
        IT_COMPARE(c.messages.last(), QStringLiteral("Folder created!"));
        IT_COMPARE(peek(m_env, list, {m_run}), QByteArray("\"" + m_run.toUtf8() + "/Neu \\\"&AOQ-\\\" b\""));
        IT_VERIFY(c.ops->folders().contains(made));

        IT_VERIFY(c.ops->create(made)); // it exists: refused
        IT_VERIFY(c.waitIdle());
        IT_COMPARE(c.messages.last(), QStringLiteral("I can not create the folder!"));

        IT_VERIFY(c.ops->rename(made, renamed));
        IT_VERIFY(c.waitIdle());
        IT_COMPARE(c.messages.last(), QStringLiteral("Folder renamed!"));
        IT_COMPARE(peek(m_env, list, {m_run}), QByteArray("\"" + m_run.toUtf8() + "/Renamed one\""));

        IT_VERIFY(c.ops->remove(renamed));
        IT_VERIFY(c.waitIdle());
        IT_COMPARE(c.messages.last(), QStringLiteral("Folder deleted!"));
        IT_COMPARE(peek(m_env, list, {m_run}), QByteArray());
        IT_VERIFY(!c.ops->remove(QStringLiteral("INBOX")));
        return true;
    }

    bool renameParentOnce()
    {
        Client c(m_env, QStringLiteral("~/mail/"), m_tmp.path());
        IT_VERIFY(c.waitIdle());
        const QString parent = m_run + QStringLiteral("/Projects");
        const QString moved = m_run + QStringLiteral("/Moved");
        const QByteArray list = "typ, lines = m.list('\"\"', '\"' + args[0] + '/*\"')\n"
                                "print('|'.join(sorted(l.decode() for l in lines if l)))\n";
        IT_VERIFY(c.ops->create(parent + QStringLiteral("/2026")));
        IT_VERIFY(c.waitIdle());
        IT_VERIFY(c.ops->create(parent + QStringLiteral("/2027")));
        IT_VERIFY(c.waitIdle());
        IT_VERIFY(c.ops->rename(parent, moved));
        IT_VERIFY(c.waitIdle());
        IT_COMPARE(c.messages.last(), QStringLiteral("Folder renamed!"));
        const QByteArray r = m_run.toUtf8();
        IT_COMPARE(peek(m_env, list, {m_run}),
                   QByteArray("(\\NoInferiors) \"/\" \"" + r + "/Moved/2026\"|(\\NoInferiors) \"/\" \"" + r
                              + "/Moved/2027\"|(\\Noselect \\HasChildren) \"/\" \"" + r + "/Moved\""));
        const QStringList items = c.ops->folders().items();
        IT_VERIFY(items.contains(moved + QStringLiteral("/2026")) && items.contains(moved + QStringLiteral("/2027")));
        IT_VERIFY(!items.contains(parent + QStringLiteral("/2026")));
        IT_VERIFY(c.select(moved + QStringLiteral("/2026")));
        IT_COMPARE(c.session->currentFolder(), moved + QStringLiteral("/2026"));
        // Not while a folder under it is open.
        IT_VERIFY(!c.ops->remove(moved));
        IT_VERIFY(c.select(QStringLiteral("INBOX")));
        // Dovecot refuses to delete a parent that has children: the box keeps them.
        IT_VERIFY(c.ops->remove(moved));
        IT_VERIFY(c.waitIdle());
        IT_VERIFY(c.ops->folders().contains(moved + QStringLiteral("/2027")));
        return true;
    }

    bool appendCopyMoveSearchOnce()
    {
        Client c(m_env, QStringLiteral("~/mail/"), m_tmp.path());
        IT_VERIFY(c.waitIdle());
        const QString src = m_run + QStringLiteral("/Source ä");
        const QString dst = m_run + QStringLiteral("/Target b");
        IT_VERIFY(c.ops->create(src));
        IT_VERIFY(c.waitIdle());
        IT_VERIFY(c.ops->create(dst));
        IT_VERIFY(c.waitIdle());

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
            IT_VERIFY(f.open(QIODevice::WriteOnly));
            f.write(files.at(i));
            f.close();
            IT_VERIFY(c.appender->request(path, src));
        }
        IT_VERIFY(QTest::qWaitFor([&] { return done.count() >= 2; }, 30000));
        IT_VERIFY(done.at(0).first().toBool() && done.at(1).first().toBool());
        IT_COMPARE(c.statuses.count(QStringLiteral("Message saved.")), 2);

        const QByteArray fetchAll = "m.select('\"' + args[0] + '\"')\n"
                                    "typ, data = m.fetch('1:*', '(FLAGS RFC822)')\n"
                                    "for part in data:\n"
                                    "    if isinstance(part, tuple):\n"
                                    "        sys.stdout.buffer.write(b'FLAGS ' + part[0] + b'\\n' + part[1] + b'\\n=====\\n')\n";
        const QByteArray wireSrc = ImapNames::encode(src);
        QByteArray seen = peek(m_env, fetchAll, {QString::fromLatin1(wireSrc)});
        const QByteArrayList parts = seen.split('=');
        IT_VERIFY(seen.count("\\Seen") == 2);
        IT_VERIFY(seen.contains("Subject: folder-it one\r\nFrom: a@example.org\r\n\r\nFirst body\r\n"));
        IT_VERIFY(!seen.contains("From someone@example.org"));
        QByteArray bigCrLf = big;
        bigCrLf.replace('\n', "\r\n");
        IT_VERIFY(seen.contains("Second body\r\n" + bigCrLf));

        // Copy both to the target, then move them: the sources end marked \Deleted.
        IT_VERIFY(c.select(src));
        IT_COMPARE(c.session->messageCount(), 2);
        QSignalSpy copied(c.ops.get(), &ImapFolderOps::copyDone);
        IT_VERIFY(c.ops->copy({1, 2}, dst, false));
        IT_VERIFY(copied.wait(15000));
        IT_VERIFY(copied.last().first().toBool());
        IT_VERIFY(c.ops->copy({2}, dst, true));
        IT_VERIFY(copied.wait(15000));
        IT_VERIFY(copied.last().first().toBool());
        IT_VERIFY(c.session->store({2}, " +FLAGS (\\Deleted)"));
        IT_VERIFY(c.waitIdle());
        const QByteArray flags = "m.select('\"' + args[0] + '\"')\n"
                                 "typ, data = m.fetch('1:*', '(FLAGS BODY.PEEK[HEADER.FIELDS (SUBJECT)])')\n"
                                 "for part in data:\n"
                                 "    if isinstance(part, tuple):\n"
                                 "        print(part[0].decode().split('(', 1)[1].split(' BODY')[0].replace(' \\\\Recent', ''), part[1].decode().strip())\n";
        IT_COMPARE(peek(m_env, flags, {QString::fromLatin1(ImapNames::encode(dst))}),
                 QByteArray("FLAGS (\\Seen) Subject: folder-it one\n"
                            "FLAGS (\\Seen) Subject: folder-it two\n"
                            "FLAGS (\\Seen) Subject: folder-it two"));
        IT_COMPARE(peek(m_env, flags, {QString::fromLatin1(wireSrc)}),
                 QByteArray("FLAGS (\\Seen) Subject: folder-it one\n"
                            "FLAGS (\\Deleted \\Seen) Subject: folder-it two"));

        // Search the source folder; a NO ends the series with its text and the session goes on.
        QSignalSpy found(c.ops.get(), &ImapFolderOps::searchDone);
        IT_VERIFY(c.ops->search(ImapSearch::build(ImapSearch::Subject, ImapSearch::NoFlag, QStringLiteral("folder-it two"))));
        IT_VERIFY(found.wait(15000));
        IT_COMPARE(found.last().first().toStringList(), QStringList{"2"});
        IT_VERIFY(c.ops->search(ImapSearch::build(ImapSearch::From, ImapSearch::Deleted, QString())));
        IT_VERIFY(found.wait(15000));
        IT_COMPARE(found.last().first().toStringList(), QStringList{"2"});
        IT_VERIFY(c.ops->search(ImapSearch::build(ImapSearch::Body, ImapSearch::NoFlag, QStringLiteral("nowhere-to-be-found"))));
        IT_VERIFY(found.wait(15000));
        IT_COMPARE(found.last().first().toStringList(), QStringList{"0"});
        IT_COMPARE(c.messages.last(), QStringLiteral("Nothing found."));
        IT_VERIFY(c.ops->search(ImapSearch::build(ImapSearch::Subject, ImapSearch::Seen, QStringLiteral("Grüße"))));
        IT_VERIFY(found.wait(15000));
        IT_COMPARE(found.last().first().toStringList(), QStringList{"0"});

        // A copy to a folder that does not exist: "Error." and the server's text.
        IT_VERIFY(c.ops->copy({1}, m_run + QStringLiteral("/Missing"), false));
        IT_VERIFY(copied.wait(15000));
        IT_VERIFY(!copied.last().first().toBool());
        IT_COMPARE(c.statuses.last(), QStringLiteral("Error."));
        IT_VERIFY(c.messages.last().startsWith(QStringLiteral("NO")));
        IT_VERIFY(c.waitIdle());

        // An append to a folder that does not exist is refused before "+": nothing of the message
        // may follow, or the server would read it as commands; the session goes on.
        IT_VERIFY(c.appender->request(m_tmp.path() + QStringLiteral("/message 0.txt"), m_run + QStringLiteral("/Missing")));
        IT_VERIFY(QTest::qWaitFor([&] { return done.count() >= 3; }, 15000));
        IT_VERIFY(!done.last().first().toBool());
        IT_COMPARE(c.statuses.last(), QStringLiteral("I can not copy those messages!"));
        IT_VERIFY(c.waitIdle());
        IT_VERIFY(c.ops->search(ImapSearch::build(ImapSearch::Subject, ImapSearch::NoFlag, QStringLiteral("folder-it one"))));
        IT_VERIFY(found.wait(15000));
        IT_COMPARE(found.last().first().toStringList(), QStringList{"1"});
        IT_VERIFY(!c.session->isEnded());
        return true;
    }

    bool moveWhileAnotherExpungesOnce()
    {
        const QString src = m_run + QStringLiteral("/Race from");
        const QString dst = m_run + QStringLiteral("/Race to");
        peek(m_env,
             "for f in args:\n"
             "    m.delete('\"' + f + '\"')\n"
             "    m.create('\"' + f + '\"')\n"
             "for s in 'ABCD':\n"
             "    m.append('\"' + args[0] + '\"', None, None, ('Subject: race ' + s + '\\r\\nFrom: r@example.org\\r\\n\\r\\nBody ' + s + '\\r\\n').encode())\n",
             {src, dst});
        Client c(m_env, QStringLiteral("~/mail/"), m_tmp.path());
        IT_VERIFY(c.waitIdle());
        IT_VERIFY(c.select(src));
        IT_COMPARE(c.session->messageCount(), 4);
        // Between the first COPY's reply and the second COPY, the other session expunges message 1 (A).
        bool expunged = false;
        QObject::connect(c.ops.get(), &ImapFolderOps::status, c.ops.get(), [&](const QString &text) {
            if (expunged || text != QStringLiteral("Copying message 3"))
                return;
            expunged = true;
            peek(m_env, "m.select('\"' + args[0] + '\"')\nm.store('1', '+FLAGS', '\\\\Deleted')\nm.expunge()\n", {src});
        });
        QSignalSpy copied(c.ops.get(), &ImapFolderOps::copyDone);
        IT_VERIFY(c.ops->copy({2, 3}, dst, true));
        IT_VERIFY(copied.wait(15000));
        IT_VERIFY(copied.last().first().toBool());
        IT_VERIFY(expunged);
        // As the index window does after a move's COPYs.
        IT_VERIFY(c.session->store(copied.last().at(2).value<QList<qint64>>(), " +FLAGS (\\Deleted)"));
        IT_VERIFY(c.waitIdle());
        IT_VERIFY(c.session->check());
        IT_VERIFY(c.waitIdle());
        IT_COMPARE(c.session->messageCount(), 3);
        const QByteArray flags = "m.select('\"' + args[0] + '\"')\n"
                                 "typ, data = m.fetch('1:*', '(FLAGS BODY.PEEK[HEADER.FIELDS (SUBJECT)])')\n"
                                 "for part in data:\n"
                                 "    if isinstance(part, tuple):\n"
                                 "        print(part[0].decode().split('(', 1)[1].split(' BODY')[0].replace(' \\\\Recent', '').replace('\\\\Recent', ''), part[1].decode().strip())\n";
        IT_COMPARE(peek(m_env, flags, {src}), QByteArray("FLAGS (\\Deleted) Subject: race B\n"
                                                         "FLAGS (\\Deleted) Subject: race C\n"
                                                         "FLAGS () Subject: race D"));
        IT_COMPARE(peek(m_env, flags, {dst}), QByteArray("FLAGS () Subject: race B\nFLAGS () Subject: race C"));
        IT_VERIFY(!c.session->isEnded());
        return true;
    }

    ServersEnv m_env;
    QTemporaryDir m_tmp;
    QString m_run;
    QString m_mailDir;
    QDateTime m_mailDirMade;
};
ONDREL_TEST_CLASS(TestImapFoldersAgainstServer)

#include "tst_imapfolders_it.moc"
