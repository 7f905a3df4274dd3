#include "ImapFolderServer.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "servers/imap/ImapAppender.h"
#include "servers/imap/ImapFolderOps.h"
#include "servers/imap/ImapSession.h"
#include "store/grid/StringGridModel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test::imapfolders;

namespace {

struct Run {
    ImapFolderServer *server = new ImapFolderServer;
    std::shared_ptr<QByteArrayList> log = server->log;
    StringGridModel cells;
    ImapSession session{server, cells};
    ImapFolderOps ops{session};
    QTemporaryDir tmp;
    ImapAppender appender{session, tmp.path(), 77, [this](const QString &f) { return ops.folders().wireName(f); }};
    QSignalSpy statuses{&ops, &ImapFolderOps::status};
    QSignalSpy messages{&ops, &ImapFolderOps::message};
    QSignalSpy indexed{&session, &ImapSession::indexFinished};
    QSignalSpy appendStatuses{&appender, &ImapAppender::status};
    QSignalSpy appendMessages{&appender, &ImapAppender::message};
    QSignalSpy appended{&appender, &ImapAppender::finished};

    explicit Run(const QString &remoteDir = QStringLiteral("~/mail/"))
    {
        cells.SetColCount(6);
        cells.SetRowCount(2);
        session.setRemoteDir(remoteDir);
        session.setFolderListHook([this] { ops.listFolders([this] { session.selectFolder(session.currentFolder()); }); });
    }
    bool start()
    {
        session.start(QStringLiteral("imap.test"), 143, QStringLiteral("anna"), QStringLiteral("Secret-1"), 5000);
        return waitIdle() && indexed.count() == 1;
    }
    bool waitIdle()
    {
        QTest::qWait(1);
        for (int i = 0; i < 400 && !(session.isIdle() && session.indexed()); ++i)
            QTest::qWait(5);
        return session.isIdle();
    }
    static QStringList texts(const QSignalSpy &spy)
    {
        QStringList out;
        for (const auto &s : spy)
            out << s.first().toString();
        return out;
    }
    QString file(const QByteArray &bytes)
    {
        const QString path = tmp.path() + QStringLiteral("/source message.txt");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Files the appender left in its folder (the test's own source file aside).
    QStringList copiesLeft() const
    {
        QStringList out = QDir(tmp.path()).entryList(QDir::Files);
        out.removeAll(QStringLiteral("source message.txt"));
        return out;
    }
};

} // namespace

class TestImapFolderOps : public QObject {
    Q_OBJECT
private slots:
    void init() { settings() = Settings(); }

    void folderListAfterLogin()
    {
        Run r;
        r.server->folders = {"~/mail/Drafts", "~/mail/With blanks", "~/mail/Entw&APw-rfe", "elsewhere"};
        QVERIFY(r.start());
        QCOMPARE(r.ops.folders().items(), (QStringList{"INBOX", "Drafts", "With blanks", "Entwürfe"}));
        QCOMPARE(r.server->commandsOf("list"), (QByteArrayList{"list \"~/mail/\" *"}));
        QVERIFY(r.server->commandsOf("namespace").isEmpty());
        QCOMPARE(r.server->commandsOf("select"), (QByteArrayList{"select \"INBOX\""}));
    }

    // The configured prefix lists nothing: the personal namespace is used, and the status says so.
    void prefixFallback_data()
    {
        QTest::addColumn<QByteArray>("capabilities");
        QTest::addColumn<QByteArray>("namespaceLine");
        QTest::addColumn<QByteArrayList>("lists");
        QTest::addColumn<QString>("remoteDir");
        QTest::newRow("namespace") << QByteArray("IMAP4rev1 NAMESPACE") << QByteArray("* NAMESPACE ((\"Mail/\" \"/\")) NIL NIL")
                                   << QByteArrayList{"list \"no/such/\" *", "list \"Mail/\" *"} << QStringLiteral("Mail/");
        QTest::newRow("no NAMESPACE") << QByteArray("IMAP4rev1") << QByteArray()
                                      << QByteArrayList{"list \"no/such/\" *", "list \"\" *"} << QString();
    }
    void prefixFallback()
    {
        QFETCH(QByteArray, capabilities);
        QFETCH(QByteArray, namespaceLine);
        QFETCH(QByteArrayList, lists);
        QFETCH(QString, remoteDir);
        Run r(QStringLiteral("no/such/"));
        r.server->capabilities = capabilities;
        r.server->namespaceLine = namespaceLine;
        r.server->folders = {"Mail/work", "Mail/Sent mail", "top"};
        QVERIFY(r.start());
        QCOMPARE(r.server->commandsOf("list"), lists);
        QCOMPARE(r.session.remoteDir(), remoteDir);
        QVERIFY(Run::texts(r.statuses).join('|').contains(QStringLiteral("No folders under the remote folder prefix")));
        if (remoteDir.isEmpty())
            QCOMPARE(r.ops.folders().items(), (QStringList{"INBOX", "Mail/work", "Mail/Sent mail", "top"}));
        else
            QCOMPARE(r.ops.folders().items(), (QStringList{"INBOX", "work", "Sent mail"}));
        // Commands name folders under the prefix in use.
        QVERIFY(r.ops.create(QStringLiteral("new one")));
        QVERIFY(r.waitIdle());
        QCOMPARE(r.server->commandsOf("create").last(), "create \"" + remoteDir.toUtf8() + "new one\"");
    }

    void folderCommands_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("box");
        const QStringList before{"INBOX", "Old box"};
        QTest::newRow("create ok") << QByteArray("create") << QByteArray() << QByteArray("create \"~/mail/Neue Ablage ä\"")
                                   << QStringLiteral("Folder created!") << QStringList{"INBOX", "Old box", "Neue Ablage ä"};
        QTest::newRow("create no") << QByteArray("create") << QByteArray("%T NO [ALREADYEXISTS] no\r\n")
                                   << QByteArray("create \"~/mail/Neue Ablage ä\"") << QStringLiteral("I can not create the folder!")
                                   << before;
        QTest::newRow("create bad") << QByteArray("create") << QByteArray("%T BAD what\r\n")
                                    << QByteArray("create \"~/mail/Neue Ablage ä\"") << QStringLiteral("Bad command!") << before;
        QTest::newRow("delete ok") << QByteArray("delete") << QByteArray() << QByteArray("delete \"~/mail/Old box\"")
                                   << QStringLiteral("Folder deleted!") << QStringList{"INBOX"};
        QTest::newRow("delete no") << QByteArray("delete") << QByteArray("%T NO busy\r\n") << QByteArray("delete \"~/mail/Old box\"")
                                   << QStringLiteral("I can not delete the folder!") << before;
        QTest::newRow("rename ok") << QByteArray("rename") << QByteArray()
                                   << QByteArray("rename \"~/mail/Old box\" \"~/mail/New \\\"box\\\"\"")
                                   << QStringLiteral("Folder renamed!") << QStringList{"INBOX", "New \"box\""};
        QTest::newRow("rename bad") << QByteArray("rename") << QByteArray("%T BAD what\r\n")
                                    << QByteArray("rename \"~/mail/Old box\" \"~/mail/New \\\"box\\\"\"")
                                    << QStringLiteral("Bad command!") << before;
    }
    void folderCommands()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, sent);
        QFETCH(QString, text);
        QFETCH(QStringList, box);
        Run r;
        r.server->folders = {"~/mail/Old box"};
        QVERIFY(r.start());
        if (!reply.isEmpty())
            r.server->special[verb] = {reply};
        r.statuses.clear();
        bool started = false;
        if (verb == "create")
            started = r.ops.create(QStringLiteral("Neue Ablage ä"));
        else if (verb == "delete")
            started = r.ops.remove(QStringLiteral("Old box"));
        else
            started = r.ops.rename(QStringLiteral("Old box"), QStringLiteral("New \"box\""));
        QVERIFY(started);
        QVERIFY(r.waitIdle());
        QByteArray expected = sent;
        expected.replace("Neue Ablage ä", "Neue Ablage &AOQ-");
        QCOMPARE(r.server->commandsOf(verb), (QByteArrayList{expected}));
        QCOMPARE(Run::texts(r.statuses), QStringList{text});
        QCOMPARE(Run::texts(r.messages), QStringList{text});
        QCOMPARE(r.ops.folders().items(), box);
        // The window stays usable: the session is idle and takes the next command.
        QVERIFY(r.session.isIdle());
    }

    void inboxAndOpenFolderAreKept()
    {
        Run r;
        r.server->folders = {"~/mail/Other"};
        QVERIFY(r.start());
        QVERIFY(!r.ops.remove(QStringLiteral("INBOX")));
        QVERIFY(!r.ops.remove(QStringLiteral("inbox")));
        QVERIFY(!r.ops.rename(QStringLiteral("INBOX"), QStringLiteral("x")));
        r.session.setCurrentFolder(QStringLiteral("Other"));
        QVERIFY(!r.ops.remove(QStringLiteral("Other")));
        QVERIFY(!r.ops.rename(QStringLiteral("Other"), QStringLiteral("x")));
        QVERIFY(r.server->commandsOf("delete").isEmpty() && r.server->commandsOf("rename").isEmpty());
    }

    void copySeries_data()
    {
        QTest::addColumn<QByteArrayList>("replies"); // for each COPY: "" for OK
        QTest::addColumn<int>("copies");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<bool>("ok");
        QTest::newRow("all ok") << QByteArrayList{} << 3
                                << QStringList{"Copying message 1", "Copying message 3", "Copying message 2", "Ok."} << true;
        QTest::newRow("no on the second") << QByteArrayList{"%T OK done\r\n", "%T NO [TRYCREATE] no such folder\r\n"} << 2
                                          << QStringList{"Copying message 1", "Copying message 3", "Error."} << false;
        QTest::newRow("bad on the first") << QByteArrayList{"%T BAD what\r\n"} << 1
                                          << QStringList{"Copying message 1", "Error."} << false;
    }
    void copySeries()
    {
        QFETCH(QByteArrayList, replies);
        QFETCH(int, copies);
        QFETCH(QStringList, statuses);
        QFETCH(bool, ok);
        Run r;
        r.server->folders = {"~/mail/Two words"};
        QVERIFY(r.start());
        r.server->special["copy"] = replies;
        QSignalSpy done(&r.ops, &ImapFolderOps::copyDone);
        r.statuses.clear();
        QVERIFY(r.ops.copy({1, 3, 2}, QStringLiteral("Two words"), true));
        QVERIFY(done.wait(2000));
        QCOMPARE(r.server->commandsOf("copy"), (QByteArrayList{"copy 1:1 \"~/mail/Two words\"", "copy 3:3 \"~/mail/Two words\"",
                                                               "copy 2:2 \"~/mail/Two words\""}.mid(0, copies)));
        QCOMPARE(Run::texts(r.statuses), statuses);
        QCOMPARE(done.first().at(0).toBool(), ok);
        QCOMPARE(done.first().at(1).toBool(), true);
        QCOMPARE(r.messages.isEmpty(), ok); // a refusal shows the server's text
        QVERIFY(r.session.isIdle());
    }

    // An EXPUNGE while a series runs: numbers still to copy shift down, a message expunged before its
    // COPY went is left out with a status, and the numbers reported name the copied messages as they are now.
    void copySeriesFollowsExpunge_data()
    {
        QTest::addColumn<QByteArrayList>("replies"); // for each COPY
        QTest::addColumn<QByteArrayList>("copied");  // the numbers the COPYs named
        QTest::addColumn<QList<qint64>>("numbers");  // copyDone's
        QTest::addColumn<bool>("gone");              // "Message gone" in the status
        const QByteArray ok = "%T OK done\r\n";
        QTest::newRow("one ahead expunged") << QByteArrayList{"* 2 EXPUNGE\r\n" + ok, ok} << QByteArrayList{"1", "2"}
                                            << QList<qint64>{1, 2} << true;
        QTest::newRow("one copied expunged") << QByteArrayList{ok, "* 1 EXPUNGE\r\n" + ok, ok} << QByteArrayList{"1", "3", "1"}
                                             << QList<qint64>{2, 1} << false;
        QTest::newRow("the one sent expunged") << QByteArrayList{ok, "* 3 EXPUNGE\r\n" + ok, ok}
                                               << QByteArrayList{"1", "3", "2"} << QList<qint64>{1, 2} << false;
        QTest::newRow("two at once") << QByteArrayList{"* 1 EXPUNGE\r\n* 1 EXPUNGE\r\n" + ok, ok}
                                     << QByteArrayList{"1", "1"} << QList<qint64>{1} << true;
    }
    void copySeriesFollowsExpunge()
    {
        QFETCH(QByteArrayList, replies);
        QFETCH(QByteArrayList, copied);
        QFETCH(QList<qint64>, numbers);
        QFETCH(bool, gone);
        Run r;
        r.server->folders = {"~/mail/Keep"};
        r.server->messages = 4;
        QVERIFY(r.start());
        r.server->special["copy"] = replies;
        QSignalSpy done(&r.ops, &ImapFolderOps::copyDone);
        r.statuses.clear();
        QVERIFY(r.ops.copy({1, 3, 2}, QStringLiteral("Keep"), true));
        QVERIFY(done.wait(2000));
        QByteArrayList sent;
        for (const QByteArray &c : r.server->commandsOf("copy"))
            sent << c.mid(5, c.indexOf(':') - 5);
        QCOMPARE(sent, copied);
        QCOMPARE(done.first().at(2).value<QList<qint64>>(), numbers);
        QCOMPARE(Run::texts(r.statuses).filter(QStringLiteral("Message gone (expunged meanwhile):")).size(), gone ? 1 : 0);
        QCOMPARE(Run::texts(r.statuses).last(), QStringLiteral("Ok."));
        QVERIFY(r.session.isIdle());
    }

    void search_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seen alone") << int(ImapSearch::Seen) << QString() << QByteArray() << QByteArray("search SEEN ")
                                    << QStringList{"1", "3"} << QString();
        QTest::newRow("nothing found") << int(ImapSearch::NoFlag) << QStringLiteral("x") << QByteArray("* SEARCH\r\n%T OK done\r\n")
                                       << QByteArray("search FROM \"x\"") << QStringList{"0"} << QStringLiteral("Nothing found.");
        QTest::newRow("no") << int(ImapSearch::NoFlag) << QStringLiteral("x") << QByteArray("%T NO bad charset\r\n")
                            << QByteArray("search FROM \"x\"") << QStringList{"0"} << QStringLiteral("Search error! Bad criteria.");
        QTest::newRow("bad") << int(ImapSearch::Unseen) << QString() << QByteArray("%T BAD what\r\n")
                             << QByteArray("search UNSEEN ") << QStringList{"0"} << QStringLiteral("Bad command!");
    }
    void search()
    {
        QFETCH(int, flag);
        QFETCH(QString, text);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, sent);
        QFETCH(QStringList, found);
        QFETCH(QString, shown);
        Run r;
        QVERIFY(r.start());
        if (!reply.isEmpty())
            r.server->special["search"] = {reply};
        QSignalSpy done(&r.ops, &ImapFolderOps::searchDone);
        QVERIFY(r.ops.search(ImapSearch::build(ImapSearch::From, flag, text)));
        QVERIFY(done.wait(2000));
        QCOMPARE(r.server->commandsOf("search"), QByteArrayList{sent});
        QCOMPARE(done.first().first().toStringList(), found);
        QCOMPARE(Run::texts(r.messages), shown.isEmpty() ? QStringList() : QStringList{shown});
        QVERIFY(r.session.isIdle());
    }

    // The message arrives with CR LF line ends, without its mailbox "From " line, with \Seen;
    // the copy is gone afterwards; a socket that takes part of a write is resumed.
    void appendStreams_data()
    {
        QTest::addColumn<qint64>("acceptAtMost");
        QTest::addColumn<int>("piece");
        QTest::newRow("whole writes") << qint64(0) << 0;
        QTest::newRow("short writes") << qint64(777) << 0;
        QTest::newRow("one-byte writes, split replies") << qint64(1) << 3;
    }
    void appendStreams()
    {
        QFETCH(qint64, acceptAtMost);
        QFETCH(int, piece);
        Run r;
        r.server->folders = {"~/mail/Sent mail"};
        QVERIFY(r.start());
        r.server->acceptAtMost = acceptAtMost;
        r.server->piece = piece;
        QByteArray body;
        for (int i = 0; i < 300; ++i)
            body += "Line " + QByteArray::number(i) + " of the message\n";
        const QString source = r.file("From someone@example.org Mon Mar  3 10:15:00 1997\nSubject: Hi\r\n\n" + body);
        QSignalSpy progress(&r.appender, &ImapAppender::progress);
        QVERIFY(r.appender.request(source, QStringLiteral("Sent mail")));
        QVERIFY(QFile::exists(source)); // the asking window's file is its own
        QVERIFY(r.appended.wait(acceptAtMost == 1 ? 20000 : 3000));
        QCOMPARE(r.appended.first().first().toBool(), true);
        QByteArray expected = "Subject: Hi\r\n\r\n" + body;
        expected.replace("message\n", "message\r\n");
        QCOMPARE(r.server->appended, QList<QByteArray>{expected});
        QVERIFY(r.server->commandsOf("append").first().startsWith(
            "append \"~/mail/Sent mail\" (\\Seen) {" + QByteArray::number(expected.size()) + "}\r\n"));
        QCOMPARE(Run::texts(r.appendStatuses), QStringList{"Message saved."});
        QVERIFY(progress.count() > 0);
        QCOMPARE(progress.last().first().toInt(), 100);
        if (acceptAtMost > 0)
            QVERIFY(r.server->shortWrites > 0);
        QCOMPARE(r.copiesLeft(), QStringList());
        QVERIFY(r.session.isIdle());
    }

    void appendRefusals_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("no before +") << QByteArray("%T NO [TRYCREATE] no folder\r\n") << QStringLiteral("I can not copy those messages!");
        QTest::newRow("bad") << QByteArray("%T BAD what\r\n") << QStringLiteral("Bad command!");
    }
    void appendRefusals()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        Run r;
        QVERIFY(r.start());
        r.server->special["append"] = {reply};
        QVERIFY(r.appender.request(r.file("Subject: x\n\nbody\n"), QStringLiteral("Nowhere")));
        QVERIFY(r.appended.wait(2000));
        QCOMPARE(r.appended.first().first().toBool(), false);
        QCOMPARE(Run::texts(r.appendStatuses), QStringList{text});
        QCOMPARE(Run::texts(r.appendMessages), QStringList{text});
        QCOMPARE(r.copiesLeft(), QStringList());
        // Nothing of the message went after the refusal (it would reach the server as commands).
        QTest::qWait(20);
        QVERIFY2(r.server->commands.last().startsWith("append \"Nowhere\" (\\Seen) {"),
                 r.server->commands.last().constData());
        // The next request goes through.
        QVERIFY(r.appender.request(r.file("Subject: y\n\nbody\n"), QStringLiteral("Nowhere")));
        QTRY_COMPARE(r.appended.count(), 2);
        QCOMPARE(r.appended.last().first().toBool(), true);
    }

    // A request that comes while the index is being built waits until the session is idle.
    void appendWaitsForIdle()
    {
        Run r;
        r.server->messages = 20;
        r.session.start(QStringLiteral("imap.test"), 143, QStringLiteral("anna"), QStringLiteral("Secret-1"), 5000);
        for (int i = 0; i < 100000 && r.server->commandsOf("fetch").isEmpty(); ++i)
            QCoreApplication::processEvents();
        QCOMPARE(r.server->commandsOf("fetch").size(), 1);
        QVERIFY(!r.session.isIdle());
        QVERIFY(r.appender.request(r.file("Subject: during\n\nbody\n"), QStringLiteral("INBOX")));
        QVERIFY(r.appended.wait(5000));
        const QByteArrayList verbs = r.server->verbs();
        QCOMPARE(verbs.count("fetch"), 20);
        QVERIFY(verbs.lastIndexOf("fetch") < verbs.indexOf("append"));
        QCOMPARE(r.server->commandsOf("append").first().left(24), QByteArray("append \"INBOX\" (\\Seen) {"));
    }

    // Requests still waiting when the session ends are answered, and their copies removed.
    void appendsLeftWhenTheSessionEnds()
    {
        Run r;
        QVERIFY(r.start());
        r.server->special["append"] = {QByteArray()}; // no answer at all
        QVERIFY(r.appender.request(r.file("Subject: 1\n\nbody\n"), QStringLiteral("INBOX")));
        QVERIFY(r.appender.request(r.file("Subject: 2\n\nbody\n"), QStringLiteral("INBOX")));
        QTRY_VERIFY(!r.server->commandsOf("append").isEmpty());
        QCOMPARE(r.appender.waiting(), 1);
        r.server->serverCloses();
        QTRY_VERIFY(r.session.isEnded());
        QCOMPARE(Run::texts(r.appendMessages), QStringList{"I can not copy those messages!"});
        QCOMPARE(r.copiesLeft(), QStringList());
        QVERIFY(!r.appender.request(r.file("Subject: 3\n\nbody\n"), QStringLiteral("INBOX")));
    }
};
ONDREL_TEST_CLASS(TestImapFolderOps)

#include "tst_imapfolderops.moc"
