#include "ImapFixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "servers/imap/ImapIndexRows.h"
#include "servers/imap/ImapSession.h"
#include "store/grid/StringGridModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::imap;

namespace {

struct Run {
    ImapSocket *socket = new ImapSocket;
    StringGridModel cells;
    ImapSession session{socket, cells};
    QSignalSpy failed{&session, &Conversation::failed};
    QSignalSpy finished{&session, &Conversation::finished};
    QSignalSpy indexed{&session, &ImapSession::indexFinished};
    QSignalSpy texts{&session, &ImapSession::showText};
    QSignalSpy statuses{&session, &ImapSession::status};
    QSignalSpy refusals{&session, &ImapSession::commandRefused};

    explicit Run(int messages = 3, int piece = 0)
    {
        cells.SetColCount(6);
        cells.SetRowCount(2);
        socket->piece = piece;
        for (int i = 1; i <= messages; ++i)
            socket->box.append(message(i));
        session.setRemoteDir(QString());
    }
    void start(ImapSession::Options options = {}, int timeOutMs = 3000)
    {
        session.setOptions(options);
        session.start(QStringLiteral("imap.test"), 143, QStringLiteral("anna"), QStringLiteral("Secret-1"), timeOutMs);
    }
    bool waitIndexed() { return indexed.count() > 0 || indexed.wait(3000); }
    bool waitIdle()
    {
        return QTest::qWaitFor([this] { return session.isIdle() && session.pendingTagged() == int(session.idling()); },
                               3000);
    }
    QString failure() const { return failed.isEmpty() ? QString() : failed.first().first().value<Failure>().text; }
    QStringList subjects() const
    {
        QStringList out;
        for (int r = 1; r < cells.RowCount(); ++r)
            out << cells.Cell(0, r) + u':' + cells.Cell(5, r);
        return out;
    }
    QStringList lastStatus() const { return statuses.isEmpty() ? QStringList() : QStringList{statuses.last().first().toString()}; }
};

QByteArrayList indexCommands(int count, const QByteArray &folder = "\"INBOX\"")
{
    QByteArrayList out{"capability", "login \"anna\" \"Secret-1\"", "list \"\" *", "select " + folder};
    for (int i = 1; i <= count; ++i)
        out << "fetch " + QByteArray::number(i) + " (flags rfc822.header rfc822.size)";
    return out;
}

} // namespace

// The session over the fake socket: replies split anywhere give the same conversation and rows.
class TestImapSession : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void index_data();
    void index();
    void capabilityLevels_data();
    void capabilityLevels();
    void pop3Greeting();
    void login_data();
    void login();
    void selectOutcomes_data();
    void selectOutcomes();
    void retrieveByLiteral();
    void rowsFollowTheServer();
    void ownExpungeRenumbers();
    void queuedStoreFollowsExpunge();
    void storeSeries_data();
    void storeSeries();
    void refusalsEndTheirCommand();
    void idle();
    void silenceTimesOut();
    void hostileCount();
    void logout();
    void headerCells();
};

void TestImapSession::index_data()
{
    QTest::addColumn<int>("piece");
    QTest::addColumn<bool>("pipelining");
    for (int piece : {0, 1, 2, 7})
        for (bool pipelining : {false, true})
            QTest::newRow(QByteArray("pieces " + QByteArray::number(piece) + (pipelining ? " pipelined" : "")).constData())
                << piece << pipelining;
}

// Tags from 2, the items read by name (Dovecot puts RFC822.SIZE before the header, so a size taken from a
// fixed line position would be empty), every byte its own receive: the same commands and rows.
void TestImapSession::index()
{
    QFETCH(int, piece);
    QFETCH(bool, pipelining);
    Run run(3, piece);
    run.socket->box[0].flags = {"\\Seen", "\\Answered"};
    run.socket->box[2].flags = {"\\Deleted", "\\Flagged", "$Junk"};
    run.start({pipelining});
    QVERIFY2(run.waitIndexed(), qPrintable(run.failure()));
    QCOMPARE(run.socket->commands, indexCommands(3));
    QCOMPARE(run.socket->tagged.first(), QByteArray("2 capability"));
    QCOMPARE(run.socket->tagged.at(1).left(8), QByteArray("3 login "));
    QCOMPARE(run.session.serverVersion(), QStringLiteral("IMAP4rev1"));
    QCOMPARE(run.cells.RowCount(), 4);
    const QStringList flags{"R---A-", "------", "---D-F"};
    for (int n = 1; n <= 3; ++n) {
        const QString s = QString::number(n);
        QCOMPARE(run.cells.Row(n), (QStringList{s, QString::number(run.socket->box[n - 1].text().size()), flags[n - 1],
                                                "0" + s + " Mar 97", "Sender " + s + " <s" + s + "@example.org>",
                                                "Note " + s}));
    }
    QVERIFY(run.session.isIdle());
    QVERIFY(run.failed.isEmpty());
}

void TestImapSession::capabilityLevels_data()
{
    QTest::addColumn<QByteArray>("capability");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QByteArray>("list");
    QTest::newRow("IMAP4rev1 not third") << QByteArray("* CAPABILITY SASL-IR AUTH=PLAIN IMAP4rev1 IDLE")
                                         << "IMAP4rev1" << QByteArray("list \"~/mail/\" *");
    QTest::newRow("IMAP4 only") << QByteArray("* CAPABILITY AUTH=LOGIN IMAP4") << "IMAP4"
                                << QByteArray("list \"~/mail/\" *");
    QTest::newRow("BAD: IMAP2") << QByteArray() << "IMAP2" << QByteArray("find all.mailboxes ~/mail/*");
}

// The level is searched for in the capability list; a CAPABILITY answered BAD means an IMAP2 server.
void TestImapSession::capabilityLevels()
{
    QFETCH(QByteArray, capability);
    QFETCH(QString, version);
    QFETCH(QByteArray, list);
    Run run(1);
    run.session.setRemoteDir(QStringLiteral("~/mail/"));
    run.socket->capability = capability;
    QSignalSpy known(&run.session, &ImapSession::versionKnown);
    run.start();
    QVERIFY2(run.waitIndexed(), qPrintable(run.failure()));
    QCOMPARE(known.value(0).value(0).toString(), version);
    QCOMPARE(run.session.imapLevel(), capability.isEmpty() ? 0 : 1);
    QCOMPARE(run.socket->commands.value(2), list);
}

void TestImapSession::pop3Greeting()
{
    Run run(1);
    run.socket->greeting = "+OK Dovecot ready.";
    run.start();
    QTRY_VERIFY(!run.failed.isEmpty());
    QCOMPARE(run.socket->written(), QByteArray("1 logout\r\n"));
    QCOMPARE(run.failure(), QStringLiteral("This server is not IMAP!"));
}

void TestImapSession::login_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("sentUser");
    QTest::addColumn<QByteArray>("sentPassword");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("quoted") << "anna" << "Secret-1" << QByteArray("\"anna\"") << QByteArray("\"Secret-1\"") << true;
    QTest::newRow("blank and quote") << "anna b" << "a\"b\\c" << QByteArray("\"anna b\"")
                                     << QByteArray("\"a\\\"b\\\\c\"") << true;
    QTest::newRow("8-bit as a literal") << "anna" << QString::fromUtf8("Grüße") << QByteArray("\"anna\"")
                                        << QByteArray("{7+}\r\nGr\xc3\xbc\xc3\x9f" "e") << true;
    QTest::newRow("refused") << "anna" << "wrong" << QByteArray("\"anna\"") << QByteArray("\"wrong\"") << false;
}

// LOGIN sends the user name and password as quoted strings, or as literals; a refusal ends the session.
void TestImapSession::login()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QByteArray, sentUser);
    QFETCH(QByteArray, sentPassword);
    QFETCH(bool, accepted);
    Run run(1);
    run.socket->greeting = "* OK ready"; // no LITERAL+ from the greeting: the capability says it
    run.socket->user = sentUser;
    if (accepted)
        run.socket->password = sentPassword;
    QSignalSpy refused(&run.session, &ImapSession::passwordRefused);
    QSignalSpy ok(&run.session, &ImapSession::loggedInSignal);
    run.session.start(QStringLiteral("imap.test"), 143, user, password, 3000);
    if (accepted) {
        QVERIFY2(run.waitIndexed(), qPrintable(run.failure()));
        QCOMPARE(ok.count(), 1);
        QVERIFY(settings().LoggedIn);
    } else {
        QTRY_VERIFY(!run.failed.isEmpty());
        QCOMPARE(run.failure(), QStringLiteral("Invalid password!"));
        QCOMPARE(refused.count(), 1);
        QCOMPARE(run.socket->commands.size(), 2); // nothing after the refused LOGIN
    }
    QVERIFY(run.socket->written().contains("\r\n3 login " + sentUser + ' ' + sentPassword + "\r\n"));
}

void TestImapSession::selectOutcomes_data()
{
    QTest::addColumn<QByteArray>("reply"); // empty: the fixture's SELECT with its access code
    QTest::addColumn<QByteArray>("access");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("outcome"); // "index", "empty" or the refused text
    QTest::newRow("read-only") << QByteArray() << QByteArray("READ-ONLY") << 2 << "R/O" << "index";
    QTest::newRow("read-write") << QByteArray() << QByteArray("READ-WRITE") << 2 << "R/W" << "index";
    QTest::newRow("no code") << QByteArray() << QByteArray() << 2 << "???" << "index";
    QTest::newRow("empty") << QByteArray() << QByteArray("READ-WRITE") << 0 << "R/W" << "empty";
    QTest::newRow("NO") << QByteArray("{T} NO Mailbox doesn't exist: Nosuch\r\n") << QByteArray() << 2 << QString()
                        << "NO Mailbox doesn't exist: Nosuch";
    QTest::newRow("BAD") << QByteArray("{T} BAD Error in IMAP command SELECT\r\n") << QByteArray() << 2 << QString()
                         << "BAD Error in IMAP command SELECT";
}

// SELECT: R/O with the warning, R/W, ???, the empty folder, and NO or BAD ending the command with the server's
// text at once (a BAD once waited for the watchdog).
void TestImapSession::selectOutcomes()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, access);
    QFETCH(int, messages);
    QFETCH(QString, mark);
    QFETCH(QString, outcome);
    Run run(messages);
    run.socket->access = access;
    if (!reply.isEmpty())
        run.socket->special.insert("select \"INBOX\"", reply);
    QSignalSpy selected(&run.session, &ImapSession::selected);
    QSignalSpy empty(&run.session, &ImapSession::folderEmpty);
    QSignalSpy refused(&run.session, &ImapSession::selectRefused);
    run.start({}, 60000);
    QTRY_VERIFY(run.session.isIdle());
    QVERIFY(run.failed.isEmpty());
    if (outcome == QLatin1String("index")) {
        QVERIFY(run.waitIndexed());
        QCOMPARE(selected.value(0).value(0).toString(), mark);
        QCOMPARE(run.session.readOnly(), mark == QLatin1String("R/O"));
        QCOMPARE(run.texts.count(), mark == QLatin1String("R/O") ? 1 : 0);
        if (mark == QLatin1String("R/O"))
            QCOMPARE(run.texts.first().first().toString(), QStringLiteral("Warning: Folder is Read Only!"));
    } else if (outcome == QLatin1String("empty")) {
        QCOMPARE(empty.count(), 1);
        QCOMPARE(run.lastStatus(), QStringList{QStringLiteral("No messages in your INBOX.")});
        QCOMPARE(run.socket->commands.size(), 4); // no FETCH
    } else {
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.first().first().toString(), outcome);
        QCOMPARE(run.socket->commands.size(), 4);
    }
}

// The message is read by its literal's byte count, whatever it holds: a line like an untagged FETCH, a ")",
// a line like the tagged OK, a NUL, no final line end. The reply is cut at every byte.
void TestImapSession::retrieveByLiteral()
{
    const QByteArray body = QByteArray("Subject: tricky\r\n\r\n* 2 FETCH (FLAGS (\\Seen))\r\n)\r\n7 OK done\r\nNUL:") + '\0'
                            + QByteArray("end");
    QTemporaryDir dir;
    for (int cut = 1; cut < 120; ++cut) {
        Run run(2);
        run.socket->box[1] = {"Subject: tricky\r\n", body.mid(19), {}};
        run.start();
        QVERIFY(run.waitIndexed());
        QVERIFY(run.waitIdle());
        run.socket->answering = false;
        const QString path = dir.filePath(QStringLiteral("m%1").arg(cut));
        QFile(path).open(QIODevice::WriteOnly);
        QSignalSpy got(&run.session, &ImapSession::retrieved);
        QSignalSpy started(&run.session, &ImapSession::retrieveStarted);
        QVERIFY(run.session.retrieve(2, path));
        QVERIFY(!run.session.retrieve(1, path)); // one command at a time
        const QByteArray tag = run.socket->tagged.last().split(' ').first();
        QCOMPARE(run.socket->commands.last(), QByteArray("fetch 2 rfc822"));
        const QByteArray reply = "* 2 FETCH (RFC822 {" + QByteArray::number(body.size()) + "}\r\n" + body
                                 + " FLAGS (\\Seen))\r\n" + tag + " OK Fetch completed.\r\n";
        QVERIFY(cut < reply.size());
        run.socket->serverSendsAt(reply, {cut});
        QTRY_COMPARE(got.count(), 1);
        QCOMPARE(started.value(0).value(1).toLongLong(), qint64(body.size()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), body);
        QCOMPARE(run.cells.Cell(2, 2), QStringLiteral("R-----"));
        QVERIFY(run.session.isIdle());
    }
}

// Untagged EXPUNGE and EXISTS from another client renumber and extend the rows at once (sorted rows too):
// a later STORE names the right message.
void TestImapSession::rowsFollowTheServer()
{
    Run run(4);
    run.start();
    QVERIFY(run.waitIndexed());
    QVERIFY(run.waitIdle());
    run.cells.Reorder({0, 4, 3, 2, 1}); // sorted, newest first
    QSignalSpy changed(&run.session, &ImapSession::rowsChanged);
    run.socket->expungeOther(2);
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(run.subjects(), (QStringList{"3:Note 4", "2:Note 3", "1:Note 1"}));
    QCOMPARE(run.session.messageCount(), 3);
    run.socket->deliver(message(5, "Fresh"), 1);
    QTRY_COMPARE(run.cells.Cell(5, 4), QStringLiteral("Fresh"));
    QCOMPARE(run.socket->commands.last(), QByteArray("fetch 4 (flags rfc822.header rfc822.size)"));
    QCOMPARE(run.cells.Cell(0, 4), QStringLiteral("4"));
    QVERIFY(run.waitIdle());
    // Row 2 shows "Note 3", now message 2.
    QVERIFY(run.session.store({run.cells.Cell(0, 2).toLongLong()}, StoreFlagsFor(u'F')));
    QTRY_VERIFY(run.session.isIdle());
    QCOMPARE(run.socket->commands.last(), QByteArray("store 2 +FLAGS (\\Flagged)"));
    QCOMPARE(run.socket->box[1].header.contains("Note 3"), true);
    QCOMPARE(run.socket->box[1].flags, QByteArrayList{"\\Flagged"});
    QCOMPARE(run.cells.Cell(2, 2), QStringLiteral("-----F"));
}

// Our own EXPUNGE: the server's EXPUNGE responses remove the rows one by one, numbers moving down.
void TestImapSession::ownExpungeRenumbers()
{
    Run run(5);
    run.start();
    QVERIFY(run.waitIndexed());
    QVERIFY(run.waitIdle());
    QVERIFY(run.session.store({2, 4}, StoreFlagsFor(u'D')));
    QTRY_VERIFY(run.session.isIdle());
    QSignalSpy done(&run.session, &ImapSession::expunged);
    QVERIFY(run.session.expunge());
    QCOMPARE(run.statuses.last().first().toString(), QStringLiteral("Expunging messages ..."));
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(run.subjects(), (QStringList{"1:Note 1", "2:Note 3", "3:Note 5"}));
    QCOMPARE(run.lastStatus(), QStringList{QStringLiteral("Ok.")});
    QVERIFY(run.session.store({3}, StoreFlagsFor(u'R')));
    QTRY_VERIFY(run.session.isIdle());
    QVERIFY(run.socket->box[2].header.contains("Note 5"));
    QCOMPARE(run.socket->box[2].flags, QByteArrayList{"\\Seen"});
}

// A STORE asked for while another series runs waits; an EXPUNGE meanwhile moves its number with the message.
void TestImapSession::queuedStoreFollowsExpunge()
{
    Run run(4);
    run.start();
    QVERIFY(run.waitIndexed());
    QVERIFY(run.waitIdle());
    run.socket->special.insert("store 1 +FLAGS (\\Seen)", ""); // answered by hand below
    QVERIFY(run.session.store({1}, StoreFlagsFor(u'R')));
    const QByteArray tag = run.socket->tagged.last().split(' ').first();
    QVERIFY(run.session.store({4}, StoreFlagsFor(u'F'))); // "Note 4"
    QCOMPARE(run.socket->commands.last(), QByteArray("store 1 +FLAGS (\\Seen)"));
    run.socket->box.removeAt(1);
    run.socket->serverSends("* 2 EXPUNGE\r\n" + tag + " OK Store completed.\r\n");
    QTRY_VERIFY(run.session.isIdle() && run.socket->commands.last().startsWith("store 3"));
    QCOMPARE(run.socket->commands.last(), QByteArray("store 3 +FLAGS (\\Flagged)"));
    QTRY_COMPARE(run.socket->box[2].flags, QByteArrayList{"\\Flagged"});
    QVERIFY(run.socket->box[2].header.contains("Note 4"));
}

void TestImapSession::storeSeries_data()
{
    QTest::addColumn<bool>("pipelining");
    QTest::newRow("one at a time") << false;
    QTest::newRow("pipelined") << true;
}

// "D" on three rows: three STOREs in order, each after the tagged OK of the one before (all at once when
// pipelining), "Storing flags of message:" per number, "Ok." at the end.
void TestImapSession::storeSeries()
{
    QFETCH(bool, pipelining);
    Run run(4);
    run.start({pipelining});
    QVERIFY(run.waitIndexed());
    QVERIFY(run.waitIdle());
    run.socket->special.insert("store 1 +FLAGS (\\Deleted)", ""); // answered by hand below
    const int before = int(run.socket->commands.size());
    QVERIFY(run.session.store({1, 3, 4}, StoreFlagsFor(u'D')));
    QCOMPARE(int(run.socket->commands.size()), before + (pipelining ? 3 : 1));
    QVERIFY(!run.session.isIdle());
    run.socket->serverSends(run.socket->tagged[before].split(' ').first() + " OK Store completed.\r\n");
    QTRY_VERIFY(run.session.isIdle());
    QCOMPARE(run.socket->commands.mid(before), (QByteArrayList{"store 1 +FLAGS (\\Deleted)", "store 3 +FLAGS (\\Deleted)",
                                                               "store 4 +FLAGS (\\Deleted)"}));
    QVERIFY(run.statuses.contains(QVariantList{QStringLiteral("Storing flags of message: 3")}));
    QCOMPARE(run.lastStatus(), QStringList{QStringLiteral("Ok.")});
}

// Every tagged NO or BAD ends its command with the server's text and the session is idle again.
void TestImapSession::refusalsEndTheirCommand()
{
    Run run(3);
    run.start();
    QVERIFY(run.waitIndexed());
    QVERIFY(run.waitIdle());
    // A STORE series stops at the refusal.
    run.socket->special.insert("store 2 +FLAGS (\\Seen)", "{T} NO [CANNOT] Mailbox is read-only\r\n");
    QSignalSpy stored(&run.session, &ImapSession::storeDone);
    QVERIFY(run.session.store({1, 2, 3}, StoreFlagsFor(u'R')));
    QTRY_COMPARE(stored.count(), 1);
    QVERIFY(!run.socket->commands.contains("store 3 +FLAGS (\\Seen)"));
    QCOMPARE(run.refusals.last().first().toString(), QStringLiteral("NO [CANNOT] Mailbox is read-only"));
    QCOMPARE(run.lastStatus(), QStringList{QStringLiteral("NO [CANNOT] Mailbox is read-only")});
    QVERIFY(run.session.isIdle());
    // A refused FETCH of a message ends the reading, the file gone.
    run.socket->special.insert("fetch 1 rfc822", "{T} NO Message expunged\r\n");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m"));
    QFile(path).open(QIODevice::WriteOnly);
    QSignalSpy lost(&run.session, &ImapSession::retrieveFailed);
    QVERIFY(run.session.retrieve(1, path));
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!QFile::exists(path));
    QVERIFY(run.session.isIdle());
    // EXPUNGE and CHECK refused.
    run.socket->special.insert("expunge", "{T} NO Permission denied\r\n");
    QSignalSpy expunged(&run.session, &ImapSession::expunged);
    QVERIFY(run.session.expunge());
    QTRY_COMPARE(expunged.count(), 1);
    QCOMPARE(run.refusals.last().first().toString(), QStringLiteral("NO Permission denied"));
    run.socket->special.insert("check", "{T} BAD Unknown command\r\n");
    QVERIFY(run.session.check());
    QTRY_VERIFY(run.session.isIdle());
    QCOMPARE(run.refusals.last().first().toString(), QStringLiteral("BAD Unknown command"));
    QVERIFY(run.failed.isEmpty());
}

// With IDLE announced and wanted: IDLE after the index, new mail reported at once, DONE before any command.
void TestImapSession::idle()
{
    Run run(2);
    ImapSession::Options o;
    o.idle = true;
    run.start(o);
    QVERIFY(run.waitIndexed());
    QTRY_COMPARE(run.socket->commands.last(), QByteArray("idle"));
    QTRY_VERIFY(!run.socket->idleTag.isEmpty());
    QVERIFY(run.session.idling());
    QSignalSpy recent(&run.session, &ImapSession::recent);
    run.socket->deliver(message(3, "Arrived"), 1);
    QTRY_COMPARE(recent.count(), 1);
    QCOMPARE(recent.first().first().toInt(), 1);
    QTRY_COMPARE(run.cells.Cell(5, 3), QStringLiteral("Arrived"));
    const QByteArrayList tail = run.socket->commands.mid(run.socket->commands.indexOf("idle"));
    QCOMPARE(tail.mid(0, 3), (QByteArrayList{"idle", "DONE", "fetch 3 (flags rfc822.header rfc822.size)"}));
    QTRY_COMPARE(run.socket->commands.last(), QByteArray("idle"));
    QTRY_VERIFY(!run.socket->idleTag.isEmpty());
    QVERIFY(run.session.store({1}, StoreFlagsFor(u'F')));
    QCOMPARE(run.socket->commands.mid(run.socket->commands.size() - 2),
             (QByteArrayList{"DONE", "store 1 +FLAGS (\\Flagged)"}));
    QTRY_COMPARE(run.socket->commands.last(), QByteArray("idle"));
}

void TestImapSession::silenceTimesOut()
{
    Run run(2);
    run.socket->special.insert("select \"INBOX\"", "");
    run.start({}, 200);
    QTRY_VERIFY(!run.failed.isEmpty());
    QCOMPARE(run.failure(), QStringLiteral("Time Out!"));
    QCOMPARE(run.failed.first().first().value<Failure>().kind, Failure::Kind::TimedOut);
}

// A count no folder holds is a bad reply, not a million rows.
void TestImapSession::hostileCount()
{
    Run run(1);
    run.socket->special.insert("select \"INBOX\"", "* 4000000000 EXISTS\r\n{T} OK [READ-WRITE] done\r\n");
    run.start();
    QTRY_VERIFY(!run.failed.isEmpty());
    QCOMPARE(run.failed.first().first().value<Failure>().kind, Failure::Kind::BadReply);
    QVERIFY(run.cells.RowCount() <= 2);
}

void TestImapSession::logout()
{
    Run run(1);
    run.start({}, 200);
    QVERIFY(run.waitIndexed());
    QTest::qWait(400); // idle: the watchdog does not count
    QVERIFY(run.failed.isEmpty());
    run.session.logout();
    QTRY_COMPARE(run.finished.count(), 1);
    QCOMPARE(run.socket->commands.last(), QByteArray("logout"));
    QCOMPARE(run.lastStatus(), QStringList{QStringLiteral("Ok.")});
}

// The header cells: field names in any case, folded lines joined, encoded words decoded, the placeholders.
void TestImapSession::headerCells()
{
    QCOMPARE(ImapHeaderCells("subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=\r\n  again\r\nFROM: Ann <a@b>\r\n"
                             "Date: Tue, 4 Mar 1997 10:15:00 +0100\r\n"),
             (QStringList{"04 Mar 97", "Ann <a@b>", QString::fromUtf8("Grüße  again")}));
    QCOMPARE(ImapHeaderCells("X-Other: 1\r\n"),
             (QStringList{"*** No Date ***", "*** No From ***", "*** No Subject ***"}));
    QCOMPARE(ImapFlagsCell(ImapValue::list({ImapValue::atom("\\seen")}), "-PS-AF"), QStringLiteral("RPS---"));
}

ONDREL_TEST_CLASS(TestImapSession)
#include "tst_imapsession.moc"
