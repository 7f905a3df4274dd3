#include "FakeServer.h"
#include "Pop3Fixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "core/config/Settings.h"
#include "platform/TcpClientSocket.h"
#include "servers/pop3/Pop3IndexRows.h"
#include "servers/pop3/Pop3Session.h"
#include "store/grid/StringGridModel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::pop3;

namespace {

struct Run {
    Pop3Socket *socket = new Pop3Socket;
    StringGridModel cells;
    Pop3Session session{socket, cells};
    QSignalSpy failed{&session, &Conversation::failed};
    QSignalSpy finished{&session, &Conversation::finished};
    QSignalSpy indexed{&session, &Pop3Session::indexFinished};
    QSignalSpy texts{&session, &Pop3Session::showText};
    QSignalSpy statuses{&session, &Pop3Session::status};

    explicit Run(int messages = 3, int piece = 0)
    {
        cells.SetColCount(6);
        cells.SetRowCount(2);
        socket->piece = piece;
        for (int i = 1; i <= messages; ++i)
            socket->box.append(message(i));
    }
    void start(bool fast = false, int timeOutMs = 2000, int noopMs = 0)
    {
        session.start(QStringLiteral("pop.test"), 110, QStringLiteral("anna"), QStringLiteral("Secret-1"), fast,
                      timeOutMs, noopMs);
    }
    bool waitIndexed() { return indexed.count() > 0 || indexed.wait(2000); }
    QString failure() const
    {
        return failed.isEmpty() ? QString() : failed.first().first().value<Failure>().text;
    }
    QStringList statusTexts() const
    {
        QStringList out;
        for (const auto &s : statuses)
            out << s.first().toString();
        return out;
    }
};

QByteArrayList indexCommands(int count)
{
    QByteArrayList out{"user anna", "pass Secret-1", "stat", "stat"};
    for (int i = 1; i <= count; ++i)
        out << "top " + QByteArray::number(i) + " 1";
    for (int i = 1; i <= count; ++i)
        out << "list " + QByteArray::number(i);
    return out;
}

} // namespace

// The session over the fake socket: replies split anywhere give the same conversation and rows.
class TestPop3Session : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void headerIndex_data();
    void headerIndex();
    void fastIndex_data();
    void fastIndex();
    void loginEnds_data();
    void loginEnds();
    void emptyMailbox();
    void retrieveKeepsRawReply_data();
    void retrieveKeepsRawReply();
    void retrieveRefused();
    void lostInRetrieveDeletesNothing();
    void keepAliveAnsweredBeforeNextCommand();
    void deletionsThenQuit_data();
    void deletionsThenQuit();
    void silenceTimesOutOnlyWhileWaiting();
    void closeWhileIdleIsLoss();
    void overRealSocket();
    void pipelined_data();
    void pipelined();
    void pipelinedOverRealSocket();
};

void TestPop3Session::headerIndex_data()
{
    QTest::addColumn<int>("piece");
    for (int piece : {0, 1, 2, 5, 13})
        QTest::newRow(QByteArray("pieces " + QByteArray::number(piece)).constData()) << piece;
}

void TestPop3Session::headerIndex()
{
    QFETCH(int, piece);
    ScriptedDialogs dialogs;
    Run run(3, piece);
    run.start();
    QVERIFY2(run.waitIndexed(), qPrintable(run.failure()));
    QCOMPARE(run.socket->commands, indexCommands(3)); // LIST exactly once per message
    QCOMPARE(run.cells.RowCount(), 4);
    for (int n = 1; n <= 3; ++n) {
        const QString s = QString::number(n);
        QCOMPARE(run.cells.Row(n), (QStringList{s, QString::number(run.socket->box[n - 1].text().size()), "------",
                                                "0" + s + " Mar 97", "Sender " + s + " <s" + s + "@example.org>",
                                                "Note " + s}));
    }
    QCOMPARE(run.session.state(), int(Pop3Session::Idle));
    QVERIFY(!run.session.busy());
    QCOMPARE(run.statusTexts(), (QStringList{"Indexing messages:  1", "Indexing messages:  2",
                                             "Indexing messages:  3", "Total messages: 3"}));
    QVERIFY(run.failed.isEmpty());
}

void TestPop3Session::fastIndex_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("row2"); // empty: the window ends
    QTest::addColumn<QString>("failure");
    const QByteArray records = "+OK index follows\r\n"
                               "1 x 120\r\nFrom: Anna <a@example.org>\r\nSubject: =?ISO-8859-1?Q?Caf=E9?=\r\n"
                               "Date: Tue, 4 Mar 1997 10:00:00 +0100\r\n"
                               "2 x 77\r\nFrom: \r\nSubject: \r\nDate: \r\n.\r\n";
    QTest::newRow("records")
        << records << QStringList{"2", "77", "------", "*** No Date ***", "*** No From ***", "*** No Subject ***"}
        << QString();
    QTest::newRow("refused") << QByteArray("-ERR Unknown command: INDEX\r\n") << QStringList{}
                             << "Invalid POP3 command! Perhaps have you checked POP3 Fast Indexing command?";
}

void TestPop3Session::fastIndex()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, row2);
    QFETCH(QString, failure);
    for (int piece : {0, 1, 3}) {
        ScriptedDialogs dialogs;
        Run run(2, piece);
        run.socket->special["index"] = reply;
        run.start(true);
        if (row2.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(run.failed.count(), 1, 2000);
            QCOMPARE(run.failure(), failure);
            continue;
        }
        QVERIFY2(run.waitIndexed(), qPrintable(run.failure()));
        QCOMPARE(run.socket->commands, (QByteArrayList{"user anna", "pass Secret-1", "stat", "index"}));
        QCOMPARE(run.cells.Row(1), (QStringList{"1", "120", "------", "04 Mar 97", "Anna <a@example.org>",
                                                QStringLiteral("Caf\u00e9")}));
        QCOMPARE(run.cells.Row(2), row2);
        QCOMPARE(run.statusTexts(), (QStringList{"Retrieving index ...", "Indexing messages:  1",
                                                 "Indexing messages:  2", "Total messages: 2", "Total messages: 2"}));
    }
}

void TestPop3Session::loginEnds_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QByteArray>("userReply"); // empty: the normal one
    QTest::addColumn<QByteArray>("passReply");
    QTest::addColumn<QByteArrayList>("sent");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("refusedSignal");
    QTest::newRow("IMAP greeting") << QByteArray("* OK [CAPABILITY IMAP4rev1] Dovecot ready.") << QByteArray()
                                   << QByteArray("+OK") << QByteArrayList{} << "This server is not POP!" << false;
    QTest::newRow("user refused: no password sent")
        << QByteArray("+OK ready") << QByteArray("-ERR No such user.\r\n") << QByteArray("+OK")
        << QByteArrayList{"user anna"} << "Error: No such user." << true;
    QTest::newRow("password refused")
        << QByteArray("+OK ready") << QByteArray() << QByteArray("-ERR [AUTH] Authentication failed.")
        << QByteArrayList{"user anna", "pass Secret-1"} << "Error: [AUTH] Authentication failed." << true;
}

void TestPop3Session::loginEnds()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QByteArray, userReply);
    QFETCH(QByteArray, passReply);
    QFETCH(QByteArrayList, sent);
    QFETCH(QString, failure);
    QFETCH(bool, refusedSignal);
    ScriptedDialogs dialogs;
    settings().LoggedIn = true;
    Run run;
    QSignalSpy refused(&run.session, &Pop3Session::passwordRefused);
    QSignalSpy loggedIn(&run.session, &Pop3Session::loggedIn);
    run.socket->greeting = greeting;
    run.socket->passReply = passReply;
    if (!userReply.isEmpty())
        run.socket->special["user anna"] = userReply;
    run.start();
    QTRY_COMPARE_WITH_TIMEOUT(run.failed.count(), 1, 2000);
    QCOMPARE(run.failure(), failure);
    QCOMPARE(run.socket->commands, sent);
    QCOMPARE(refused.count(), refusedSignal ? 1 : 0);
    QCOMPARE(loggedIn.count(), 0);
    QVERIFY(!settings().LoggedIn);
}

void TestPop3Session::emptyMailbox()
{
    ScriptedDialogs dialogs;
    Run run(0);
    QSignalSpy empty(&run.session, &Pop3Session::mailboxEmpty);
    QSignalSpy loggedIn(&run.session, &Pop3Session::loggedIn);
    run.start();
    QVERIFY(empty.wait(2000));
    QCOMPARE(loggedIn.count(), 1);
    QVERIFY(settings().LoggedIn);
    QCOMPARE(run.texts.count(), 1);
    QCOMPARE(run.texts.first().first().toString(), QStringLiteral("No messages in your INBOX."));
    QCOMPARE(run.socket->commands, (QByteArrayList{"user anna", "pass Secret-1", "stat"}));
    run.session.quit();
    QTRY_COMPARE_WITH_TIMEOUT(run.finished.count(), 1, 2000);
    QCOMPARE(run.socket->commands.last(), QByteArray("quit"));
}

void TestPop3Session::retrieveKeepsRawReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("piece");
    // A line ending in "." cut right after its CR LF, long before the expected size: not the end.
    const QByteArray early = "ends with a dot.\r\n" + QByteArray(3000, 'x') + "\r\n";
    for (int piece : {0, 1, 18 + 3, 2000}) {
        const QByteArray p = " / pieces " + QByteArray::number(piece);
        QTest::newRow("dots and stuffing" + p) << QByteArray(".\r\n..x\r\n+OK message\r\nend\r\n") << piece;
        QTest::newRow("dot line early" + p) << early << piece;
    }
}

void TestPop3Session::retrieveKeepsRawReply()
{
    QFETCH(QByteArray, body);
    QFETCH(int, piece);
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Run run(3);
    run.socket->box[1].body = body;
    run.start();
    QVERIFY(run.waitIndexed());
    run.socket->piece = piece;
    // A sort put message 2 on row 3: the row showing the number is marked read.
    run.cells.Reorder({0, 1, 3, 2});
    const QString path = dir.filePath(QStringLiteral("m.tmp"));
    QSignalSpy started(&run.session, &Pop3Session::retrieveStarted);
    QSignalSpy got(&run.session, &Pop3Session::retrieved);
    QVERIFY(run.session.retrieve(2, path));
    QVERIFY(got.wait(2000));
    const QByteArray text = run.socket->box[1].text();
    QCOMPARE(started.first().at(1).toLongLong(), qint64(text.size()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), "+OK " + QByteArray::number(text.size()) + " octets\r\n" + stuffed(text) + ".\r\n");
    QCOMPARE(run.cells.Cell(2, 3), QStringLiteral("R-----"));
    QCOMPARE(run.cells.Cell(2, 2), QStringLiteral("------"));
    QCOMPARE(run.socket->commands.mid(indexCommands(3).size()), (QByteArrayList{"list 2", "retr 2"}));
    QCOMPARE(run.statusTexts().mid(run.statusTexts().size() - 2),
             (QStringList{"Getting message number: 2", QString()}));
    QVERIFY(!run.session.busy());
}

void TestPop3Session::retrieveRefused()
{
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Run run(2);
    run.start();
    QVERIFY(run.waitIndexed());
    run.socket->deleted.insert(1);
    const QString path = dir.filePath(QStringLiteral("m.tmp"));
    QSignalSpy gone(&run.session, &Pop3Session::retrieveFailed);
    QVERIFY(run.session.retrieve(1, path));
    QVERIFY(gone.wait(2000));
    QCOMPARE(run.texts.last().first().toString(), QStringLiteral("This message is already deleted."));
    QVERIFY(!QFile::exists(path));
    QVERIFY(run.session.isOpen());
    QVERIFY(!run.session.busy());
    QCOMPARE(run.cells.Cell(2, 1), QStringLiteral("------"));
}

void TestPop3Session::lostInRetrieveDeletesNothing()
{
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Run run(2);
    run.start();
    QVERIFY(run.waitIndexed());
    run.socket->special["retr 2"] = "+OK 500 octets\r\nFrom: a\r\n\r\nhalf a mess";
    const QString path = dir.filePath(QStringLiteral("m.tmp"));
    QVERIFY(run.session.retrieve(2, path));
    QTRY_VERIFY_WITH_TIMEOUT(run.socket->commands.contains("retr 2") && run.socket->bytesAvailable() == 0, 2000);
    QTest::qWait(5);
    run.socket->serverCloses();
    QTRY_COMPARE_WITH_TIMEOUT(run.failed.count(), 1, 2000);
    QCOMPARE(run.failed.first().first().value<Failure>().kind, Failure::Kind::Lost);
    QVERIFY(!QFile::exists(path)); // no partial message left behind
    QVERIFY(!run.socket->commands.contains("quit"));
}

void TestPop3Session::keepAliveAnsweredBeforeNextCommand()
{
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Run run(2);
    run.start(false, 2000, 10);
    QVERIFY(run.waitIndexed());
    QVERIFY(!run.socket->commands.contains("noop")); // never during the index (busy)
    run.socket->answering = false;                   // the NOOP stays outstanding
    QTRY_VERIFY_WITH_TIMEOUT(run.socket->commands.last() == "noop", 2000);
    const int sent = int(run.socket->commands.size());
    QSignalSpy got(&run.session, &Pop3Session::retrieved);
    QVERIFY(run.session.retrieve(1, dir.filePath(QStringLiteral("m.tmp"))));
    QTest::qWait(20);
    QCOMPARE(run.socket->commands.size(), sent); // LIST waits for the NOOP's reply
    run.socket->answering = true;
    run.socket->later("+OK\r\n");
    QVERIFY(got.wait(2000));
    QCOMPARE(run.socket->commands.mid(sent), (QByteArrayList{"list 1", "retr 1"}));
    QVERIFY(run.failed.isEmpty());
}

void TestPop3Session::deletionsThenQuit_data()
{
    QTest::addColumn<QByteArray>("quitReply"); // "" = the server closes without one
    QTest::addColumn<bool>("ok");
    QTest::newRow("quit taken") << QByteArray("+OK Logging out.\r\n") << true;
    QTest::newRow("quit refused") << QByteArray("-ERR Deletion failed.\r\n") << false;
    QTest::newRow("closed before quit's reply") << QByteArray() << false;
}

void TestPop3Session::deletionsThenQuit()
{
    QFETCH(QByteArray, quitReply);
    QFETCH(bool, ok);
    ScriptedDialogs dialogs;
    Run run(4);
    run.start();
    QVERIFY(run.waitIndexed());
    run.socket->special["dele 3"] = "-ERR Message is deleted.\r\n";
    QSignalSpy done(&run.session, &Pop3Session::deletionsDone);
    QVERIFY(run.session.commitDeletions({1, 3, 4}));
    QVERIFY(done.wait(2000));
    QCOMPARE(done.first().first().value<QList<qint64>>(), QList<qint64>{3}); // a refused DELE is reported
    QCOMPARE(run.statusTexts().mid(run.statusTexts().size() - 4),
             (QStringList{"Deleting message number: 1", "Deleting message number: 3", "Deleting message number: 4",
                          "Ok."}));
    run.socket->special["quit"] = quitReply;
    run.session.quit();
    if (quitReply.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(run.socket->commands.last() == "quit", 2000);
        run.socket->serverCloses();
    }
    QTRY_COMPARE_WITH_TIMEOUT(run.failed.count() + run.finished.count(), 1, 2000);
    QCOMPARE(run.finished.count(), ok ? 1 : 0);
    QCOMPARE(run.socket->commands.mid(indexCommands(4).size()),
             (QByteArrayList{"dele 1", "dele 3", "dele 4", "quit"}));
    if (!ok && !quitReply.isEmpty())
        QCOMPARE(run.failure(), QStringLiteral("Error: Deletion failed."));
}

void TestPop3Session::silenceTimesOutOnlyWhileWaiting()
{
    ScriptedDialogs dialogs;
    Run run(1);
    run.start(false, 30, 0);
    QVERIFY(run.waitIndexed());
    QTest::qWait(90); // idle: no command waits, nothing counts down
    QVERIFY(run.failed.isEmpty());
    run.socket->answering = false;
    QVERIFY(run.session.commitDeletions({1}));
    QTRY_COMPARE_WITH_TIMEOUT(run.failed.count(), 1, 1000);
    QCOMPARE(run.failed.first().first().value<Failure>(), (Failure{Failure::Kind::TimedOut, "Time Out!"}));
}

// Idle is the closing state of the base; here only QUIT's reply ends the session well.
void TestPop3Session::closeWhileIdleIsLoss()
{
    ScriptedDialogs dialogs;
    Run run(1);
    run.start();
    QVERIFY(run.waitIndexed());
    run.socket->serverCloses();
    QTRY_COMPARE_WITH_TIMEOUT(run.failed.count(), 1, 1000);
    QCOMPARE(run.failed.first().first().value<Failure>(),
             (Failure{Failure::Kind::Lost, "Disconnected from server!"}));
    QCOMPARE(run.finished.count(), 0);
}

// Over a real socket against the scripted server, which checks every line the client sends.
void TestPop3Session::overRealSocket()
{
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    FakeServer server({"S: +OK Dovecot ready.", "C: user anna", "S: +OK", "C: pass Secret-1", "S~ +OK Logged in.",
                       "C: stat", "S: +OK 2 300", "C: stat", "S: +OK 2 300", "C: top 1 1",
                       "R: +OK\r\nDate: 5 Apr 1998 01:02:03 GMT\r\nFrom: \"Bo\" <bo@example.org>\r\n\r\nbody.\r\n",
                       "R: .\r\n", "C: top 2 1", "S~ +OK\r\nSubject: Two\r\n\r\n.", "C: list 1", "S: +OK 1 120",
                       "C: list 2", "S: +OK 2 180", "C: list 2", "S: +OK 2 180", "C: retr 2", "R: +OK 180 octets\r\nSubject: Two\r\n\r\n",
                       "R: ..\r\n.\r\n", "C: dele 2", "S: +OK Marked to be deleted.", "C: quit",
                       "S: +OK Logging out."});
    StringGridModel cells;
    cells.SetColCount(6);
    Pop3Session session(new TcpClientSocket, cells);
    QSignalSpy indexed(&session, &Pop3Session::indexFinished);
    QSignalSpy got(&session, &Pop3Session::retrieved);
    QSignalSpy done(&session, &Pop3Session::deletionsDone);
    QSignalSpy finished(&session, &Conversation::finished);
    session.start(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("anna"), QStringLiteral("Secret-1"),
                  false, 2000, 0);
    QVERIFY(indexed.wait(3000));
    QCOMPARE(cells.Row(1), (QStringList{"1", "120", "------", "05 Apr 98", "Bo <bo@example.org>",
                                        "*** No Subject: ***"}));
    QCOMPARE(cells.Row(2), (QStringList{"2", "180", "------", "*** No Date: ***", "*** No From: ***", "Two"}));
    const QString path = dir.filePath(QStringLiteral("m.tmp"));
    QVERIFY(session.retrieve(2, path));
    QVERIFY(got.wait(3000));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("+OK 180 octets\r\nSubject: Two\r\n\r\n..\r\n.\r\n"));
    QVERIFY(session.commitDeletions({2}));
    QVERIFY(done.wait(3000));
    session.quit();
    QVERIFY(finished.wait(3000));
    QTRY_VERIFY2(server.finished(), server.report());
}

void TestPop3Session::pipelined_data()
{
    QTest::addColumn<int>("piece");
    for (int piece : {0, 1, 9})
        QTest::newRow(QByteArray("pieces " + QByteArray::number(piece)).constData()) << piece;
}

// With PIPELINING announced: the same commands, rows and texts, only sent without waiting.
void TestPop3Session::pipelined()
{
    QFETCH(int, piece);
    ScriptedDialogs dialogs;
    Run plain(4, piece);
    plain.start();
    QVERIFY(plain.waitIndexed());
    Run run(4, piece);
    run.session.setPipeliningWanted(true);
    run.start();
    QVERIFY(run.waitIndexed());
    QByteArrayList expected = indexCommands(4);
    expected.insert(2, "capa");
    QCOMPARE(run.socket->commands, expected);
    QVERIFY(run.session.pipelining());
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(run.cells.Row(r), plain.cells.Row(r));
    QCOMPARE(run.statusTexts(), plain.statusTexts());
    QSignalSpy done(&run.session, &Pop3Session::deletionsDone);
    QVERIFY(run.session.commitDeletions({2, 4}));
    QVERIFY(done.wait(2000));
    QCOMPARE(run.socket->commands.mid(expected.size()), (QByteArrayList{"dele 2", "dele 4"}));
    QCOMPARE(run.statusTexts().mid(run.statusTexts().size() - 3),
             (QStringList{"Deleting message number: 2", "Deleting message number: 4", "Ok."}));
}

// The scripted server sends no reply until every index command has come: the client must not wait.
void TestPop3Session::pipelinedOverRealSocket()
{
    ScriptedDialogs dialogs;
    FakeServer server({"S: +OK ready", "C: user anna", "S: +OK", "C: pass Secret-1", "S: +OK Logged in.", "C: capa",
                       "S: +OK\r\nPIPELINING\r\n.", "C: stat", "S: +OK 2 300", "C: stat", "S: +OK 2 300",
                       "C: top 1 1", "C: top 2 1", "C: list 1", "C: list 2",
                       "R: +OK\r\nSubject: A\r\n.\r\n+OK\r\nSubject: B\r\n.\r\n+OK 1 10\r\n+OK 2 20\r\n",
                       "C: quit", "S: +OK"});
    StringGridModel cells;
    cells.SetColCount(6);
    Pop3Session session(new TcpClientSocket, cells);
    session.setPipeliningWanted(true);
    QSignalSpy indexed(&session, &Pop3Session::indexFinished);
    QSignalSpy finished(&session, &Conversation::finished);
    session.start(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("anna"), QStringLiteral("Secret-1"),
                  false, 2000, 0);
    QVERIFY(indexed.wait(3000));
    QCOMPARE(cells.Cell(5, 2), QStringLiteral("B"));
    QCOMPARE(cells.Cell(1, 2), QStringLiteral("20"));
    session.quit();
    QVERIFY(finished.wait(3000));
    QTRY_VERIFY2(server.finished(), server.report());
}

ONDREL_TEST_CLASS(TestPop3Session)

// The rows made of TOP replies and "index" records, and the numbers marked for deletion.
class TestPop3IndexRows : public QObject {
    Q_OBJECT
private slots:
    void topCells_data();
    void topCells();
    void marked();
};

void TestPop3IndexRows::topCells_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("cells");
    const QByteArray ok = "+OK Subject: status line\r\n";
    QTest::newRow("all three") << ok + "Date: Wed, 9 Jul 1997 1:2:3 +0000\r\nFrom: a@b\r\nSubject: Hi\r\n\r\nx\r\n.\r\n"
                               << QStringList{"09 Jul 97", "a@b", "Hi"};
    QTest::newRow("names are case-sensitive")
        << ok + "subject: low\r\nFROM: up\r\n\r\n.\r\n"
        << QStringList{"*** No Date: ***", "*** No From: ***", "*** No Subject: ***"};
    QTest::newRow("first match wins, even the body line")
        << ok + "X: 1\r\n\r\nSubject: from the body\r\n.\r\n" << QStringList{"*** No Date: ***", "*** No From: ***",
                                                                         "from the body"};
    QTest::newRow("quotes and blanks removed, words decoded")
        << ok + "From:    \"Jos=?UTF-8?Q?=C3=A9?=\" <j@x>\r\n\r\n.\r\n"
        << QStringList{"*** No Date: ***", QStringLiteral("Jos\u00e9 <j@x>"), "*** No Subject: ***"};
    QTest::newRow("value cut at 255") << ok + "Subject: " + QByteArray(300, 'a') + "\r\n\r\n.\r\n"
                                      << QStringList{"*** No Date: ***", "*** No From: ***", QString(254, u'a')};
}

void TestPop3IndexRows::topCells()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, cells);
    QCOMPARE(TopIndexCells(reply), cells);
}

void TestPop3IndexRows::marked()
{
    StringGridModel cells;
    cells.SetColCount(6);
    cells.SetDataRows({{"3", "", "---D--"}, {"1", "", "R-----"}, {"2", "", "---D-F"}, {"3", "", "---D--"}});
    QCOMPARE(MarkedForDeletion(cells), (QList<qint64>{3, 2}));
    QCOMPARE(RowShowing(cells, 2), 3);
    QCOMPARE(RowShowing(cells, 9), 0);
}

ONDREL_TEST_CLASS(TestPop3IndexRows)

#include "tst_pop3.moc"
