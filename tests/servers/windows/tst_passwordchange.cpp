#include "FakeServer.h"
#include "FakeSocket.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WindowClosing.h"

#include "platform/TcpClientSocket.h"
#include "servers/poppass/PasswordChange.h"
#include "servers/windows/poppass/TFPoppass.h"
#include "core/config/Settings.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

const QStringList kGoodReplies = {"200 poppassd v1.8.5 hello, who are you?", "200 Your password please.",
                                  "200 Your new password please.", "200 Password changed, thank-you.", "200 Bye."};
const QByteArray kGoodCommands = "user ppdtest\r\npass Old-pass-1\r\nnewpass New-pass-2x\r\nquit\r\n";

// Sends each reply with CR LF as one receive, or cut into pieces of piece bytes.
void reply(FakeSocket *s, const QString &text, int piece)
{
    const QByteArray bytes = text.toUtf8() + "\r\n";
    if (piece > 0)
        s->serverSendsSplit(bytes, piece);
    else
        s->serverSends(bytes);
}

struct Run {
    FakeSocket *socket = new FakeSocket;
    PasswordChange change{socket};
    QSignalSpy changed{&change, &PasswordChange::changed};
    QSignalSpy refused{&change, &PasswordChange::refused};
    QSignalSpy failed{&change, &Conversation::failed};

    void start(const QString &newPassword = QStringLiteral("New-pass-2x"))
    {
        socket->autoConnect = false;
        QVERIFY(change.start(QStringLiteral("pw.test"), 106, QStringLiteral("ppdtest"), QStringLiteral("Old-pass-1"),
                             newPassword));
        socket->connectNow();
    }
};

} // namespace

// The dialogue against a scripted server: every reply row, replies cut anywhere, silence and hang-ups.
class TestPasswordChange : public QObject {
    Q_OBJECT
private slots:
    void transcript_data();
    void transcript();
    void hangUps_data();
    void hangUps();
    void lineBreaksRefused_data();
    void lineBreaksRefused();
    void passwordsStayOutOfTranscript();
    void overRealSocket();
};

void TestPasswordChange::transcript_data()
{
    QTest::addColumn<int>("refusedAt");   // index of the reply that refuses; -1 none
    QTest::addColumn<QString>("refusal"); // that reply
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("piece");
    for (int piece : {0, 1, 4}) {
        const QByteArray p = " /pieces " + QByteArray::number(piece);
        QTest::newRow("changed" + p) << -1 << QString() << QString() << piece;
        QTest::newRow("greeting refused" + p) << 0 << "500 Go away." << "Error! Go away." << piece;
        QTest::newRow("user refused" + p) << 1 << "500 Unknown user." << "Error! Unknown user." << piece;
        QTest::newRow("old password wrong" + p)
            << 2 << "500 Old password is incorrect." << "Error! Old password is incorrect." << piece;
        QTest::newRow("new password refused" + p) << 3 << "500 Bad new password." << "Error! Bad new password."
                                                  << piece;
        QTest::newRow("4xx is a refusal too" + p) << 1 << "421 Busy." << "Error! Busy." << piece;
        QTest::newRow("any 5xx refuses" + p) << 3 << "550 Not allowed." << "Error! Not allowed." << piece;
        QTest::newRow("no code" + p) << 2 << "Yes" << "Error! " << piece;
    }
    QTest::newRow("goodbye without code still ends it") << 4 << "whatever" << QString() << 0;
}

void TestPasswordChange::transcript()
{
    QFETCH(int, refusedAt);
    QFETCH(QString, refusal);
    QFETCH(QString, message);
    QFETCH(int, piece);
    ScriptedDialogs dialogs;
    Run run;
    run.start();
    for (int i = 0; i < kGoodReplies.size() && !run.change.isEnded(); ++i)
        reply(run.socket, i == refusedAt ? refusal : kGoodReplies[i], piece);
    const bool refused = refusedAt >= 0 && refusedAt < 4;
    QCOMPARE(run.changed.count(), refused ? 0 : 1);
    QCOMPARE(run.refused.count(), refused ? 1 : 0);
    // The conversation reports; the window shows the failure's text.
    QCOMPARE(dialogs.messages(), QStringList{});
    QCOMPARE(run.change.failure().text, message);
    // The commands up to the refused reply, nothing after it.
    const QList<QByteArray> all = kGoodCommands.split('\n');
    QByteArray expected;
    for (int i = 0; i < (refused ? refusedAt : 4); ++i)
        expected += all[i] + '\n';
    QCOMPARE(run.socket->written(), expected);
    QVERIFY(!run.socket->isConnected());
    QVERIFY(!run.change.running());
}

void TestPasswordChange::hangUps_data()
{
    QTest::addColumn<int>("repliesBefore"); // good replies before the event
    QTest::addColumn<bool>("timeOut");      // else the server closes
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("message");
    QTest::newRow("silent after greeting") << 1 << true << false << "Time Out!";
    QTest::newRow("silent after newpass") << 3 << true << false << "Time Out!";
    QTest::newRow("silent instead of bye: changed") << 4 << true << true << QString();
    QTest::newRow("closes after user") << 2 << false << false << "Disconnected from server!";
    QTest::newRow("closes instead of bye: changed") << 4 << false << true << QString();
}

void TestPasswordChange::hangUps()
{
    QFETCH(int, repliesBefore);
    QFETCH(bool, timeOut);
    QFETCH(bool, changed);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    Run run;
    run.start();
    for (int i = 0; i < repliesBefore; ++i)
        reply(run.socket, kGoodReplies[i], 0);
    if (timeOut)
        run.socket->fireTimeOut();
    else
        run.socket->serverCloses();
    QCOMPARE(run.changed.count(), changed ? 1 : 0);
    QCOMPARE(run.failed.count(), changed ? 0 : 1);
    QCOMPARE(run.refused.count(), 0);
    QCOMPARE(run.change.failure().text, message);
    QCOMPARE(dialogs.messages(), QStringList{});
}

void TestPasswordChange::lineBreaksRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::newRow("user") << "ppdtest\r\nquit" << "a" << "b";
    QTest::newRow("old password") << "ppdtest" << "a\nnewpass x" << "b";
    QTest::newRow("new password") << "ppdtest" << "a" << "b\rquit";
}

void TestPasswordChange::lineBreaksRefused()
{
    QFETCH(QString, user);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    ScriptedDialogs dialogs;
    auto *socket = new FakeSocket;
    PasswordChange change(socket);
    QVERIFY(!change.start(QStringLiteral("pw.test"), 106, user, oldPassword, newPassword));
    QCOMPARE(socket->openCount, 0);
    QVERIFY(!change.running());
    QCOMPARE(dialogs.messages(), QStringList{}); // the window says why
}

void TestPasswordChange::passwordsStayOutOfTranscript()
{
    ScriptedDialogs dialogs;
    Run run;
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    run.change.setTranscript(&log);
    run.start();
    for (const QString &r : kGoodReplies)
        reply(run.socket, r, 0);
    QCOMPARE(run.changed.count(), 1);
    QVERIFY(log.data().contains("C: user ppdtest"));
    QVERIFY2(!log.data().contains("Old-pass-1") && !log.data().contains("New-pass-2x"), log.data().constData());
}

void TestPasswordChange::overRealSocket()
{
    // The server cuts every reply into one-byte writes, and closes right after refusing the old password.
    ScriptedDialogs dialogs;
    FakeServer server({"S~ 200 hello, who are you?", "C: user ppdtest", "S~ 200 Your password please.", "C: pass wrong",
                       "S: 500 Old password is incorrect.", "X"});
    PasswordChange change(new TcpClientSocket);
    change.setWatchdogInterval(10000);
    QSignalSpy refused(&change, &PasswordChange::refused);
    change.start(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("ppdtest"), QStringLiteral("wrong"),
                 QStringLiteral("x"));
    QVERIFY(refused.wait(10000));
    QTRY_VERIFY(server.scriptDone());
    QCOMPARE(change.failure(), (Failure{Failure::Kind::Refused, QStringLiteral("Error! Old password is incorrect.")}));
    QCOMPARE(server.receivedLines(), (QList<QByteArray>{"user ppdtest", "pass wrong"}));
}

// The window: field checks, the change through it, and what it does with the password in memory.
class TestPoppassWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fieldsChecked_data();
    void fieldsChecked();
    void startsWithUserName();
    void change_data();
    void change();
    void timeOutKeepsWindow();
    void escapeOrCloseBoxEndsChange_data();
    void escapeOrCloseBoxEndsChange();
};

void TestPoppassWindow::init()
{
    resetSettings();
    Settings &s = settings();
    s.UserName = QStringLiteral("ppdtest");
    s.Password = QStringLiteral("Old-pass-1");
    s.PasswordHost = QStringLiteral("pw.test");
    s.TimeOut = 20000;
}

void TestPoppassWindow::fieldsChecked_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    QTest::newRow("user empty") << QStringList{"", "a", "b", "b"} << "You must fill in all fields!";
    QTest::newRow("old empty") << QStringList{"u", "", "b", "b"} << "You must fill in all fields!";
    QTest::newRow("retype empty") << QStringList{"u", "a", "b", ""} << "You must fill in all fields!";
    QTest::newRow("retyped differently") << QStringList{"u", "a", "b", "c"} << "Invalid password!";
}

void TestPoppassWindow::fieldsChecked()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    auto *socket = new FakeSocket;
    TFPoppass w(socket);
    w.show();
    QLineEdit *edits[] = {w.EUser, w.EOldPw, w.ENewPw1, w.ENewPw2};
    for (int i = 0; i < 4; ++i)
        edits[i]->setText(fields[i]);
    w.BOk->click();
    QCOMPARE(dialogs.messages(), QStringList{message});
    QCOMPARE(socket->openCount, 0);
    QVERIFY(w.isVisible());
}

void TestPoppassWindow::startsWithUserName()
{
    TFPoppass w(new FakeSocket);
    QCOMPARE(w.objectName(), QStringLiteral("TFPoppass"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Changing the password"));
    QCOMPARE(w.EUser->text(), QStringLiteral("ppdtest"));
    QCOMPARE(w.EOldPw->echoMode(), QLineEdit::Password);
    QCOMPARE(w.ENewPw2->echoMode(), QLineEdit::Password);
    w.show();
    w.activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), w.EOldPw);
}

void TestPoppassWindow::change_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QString>("password"); // Password afterwards
    QTest::addColumn<QString>("message");
    QTest::newRow("logged in: new password kept") << true << "ppdtest" << false << "New-pass-2x"
                                                   << "Password changed succesfully!";
    QTest::newRow("not logged in: unchanged") << false << "ppdtest" << false << "Old-pass-1"
                                               << "Password changed succesfully!";
    QTest::newRow("another account: unchanged") << true << "other" << false << "Old-pass-1"
                                                 << "Password changed succesfully!";
    QTest::newRow("refused: unchanged") << true << "ppdtest" << true << "Old-pass-1"
                                        << "Error! Old password is incorrect.";
}

void TestPoppassWindow::change()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, user);
    QFETCH(bool, refuse);
    QFETCH(QString, password);
    QFETCH(QString, message);
    settings().LoggedIn = loggedIn;
    ScriptedDialogs dialogs;
    auto *socket = new FakeSocket;
    socket->autoConnect = false;
    TFPoppass w(socket);
    w.show();
    w.EUser->setText(user);
    w.EOldPw->setText(QStringLiteral("Old-pass-1"));
    w.ENewPw1->setText(QStringLiteral("New-pass-2x"));
    w.ENewPw2->setText(QStringLiteral("New-pass-2x"));
    w.BOk->click();
    QCOMPARE(socket->openCount, 1);
    QCOMPARE(socket->address(), QStringLiteral("pw.test"));
    QCOMPARE(socket->port(), QStringLiteral("106"));
    QCOMPARE(socket->timeOut(), 20);
    socket->connectNow();
    w.BOk->click(); // ignored while the conversation runs
    QCOMPARE(socket->openCount, 1);
    for (int i = 0; i < kGoodReplies.size() && socket->isConnected(); ++i)
        reply(socket, refuse && i == 2 ? QStringLiteral("500 Old password is incorrect.") : kGoodReplies[i], 0);
    QCOMPARE(dialogs.messages(), QStringList{message});
    QCOMPARE(settings().Password, password);
    QVERIFY(!w.isVisible());
}

namespace {
// A shown window whose Ok started a change; the connection is up.
struct StartedChange {
    FakeSocket *socket = new FakeSocket;
    TFPoppass w{socket};
    StartedChange()
    {
        socket->autoConnect = false;
        w.show();
        for (QLineEdit *e : {w.EOldPw, w.ENewPw1, w.ENewPw2})
            e->setText(QStringLiteral("x"));
        w.BOk->click();
        socket->connectNow();
    }
};
} // namespace

void TestPoppassWindow::timeOutKeepsWindow()
{
    ScriptedDialogs dialogs;
    StartedChange started;
    FakeSocket *socket = started.socket;
    TFPoppass &w = started.w;
    reply(socket, kGoodReplies[0], 0);
    socket->fireTimeOut();
    QCOMPARE(dialogs.messages(), QStringList{"Time Out!"});
    QVERIFY(w.isVisible());
    QVERIFY(!socket->isConnected());
    w.BOk->click(); // a new try is possible
    QCOMPARE(socket->openCount, 2);
}

void TestPoppassWindow::escapeOrCloseBoxEndsChange_data()
{
    QTest::addColumn<QString>("how"); // Esc (in an edit) or the close box
    QTest::addColumn<int>("repliesBefore");
    QTest::newRow("Esc before the greeting") << "Esc" << 0;
    QTest::newRow("Esc after the old password") << "Esc" << 3;
    QTest::newRow("close box before the greeting") << "close box" << 0;
    QTest::newRow("close box after user") << "close box" << 2;
}

void TestPoppassWindow::escapeOrCloseBoxEndsChange()
{
    // No time-out: a silent server never ends the change by itself.
    QFETCH(QString, how);
    QFETCH(int, repliesBefore);
    settings().TimeOut = 0;
    settings().LoggedIn = true;
    ScriptedDialogs dialogs;
    StartedChange started;
    FakeSocket *socket = started.socket;
    TFPoppass &w = started.w;
    for (int i = 0; i < repliesBefore; ++i)
        reply(socket, kGoodReplies[i], 0);
    closeEndsConversation(w, w.ENewPw2, how, *w.conversation(), *socket, dialogs);
    QVERIFY(!w.conversation()->running());
    QCOMPARE(settings().Password, QStringLiteral("Old-pass-1"));
    // Shown again, the window starts afresh and Ok opens a new connection.
    w.show();
    QCOMPARE(w.EOldPw->text(), QString());
    for (QLineEdit *e : {w.EOldPw, w.ENewPw1, w.ENewPw2})
        e->setText(QStringLiteral("x"));
    w.BOk->click();
    QCOMPARE(socket->openCount, 2);
}

ONDREL_TEST_CLASS(TestPasswordChange)
ONDREL_TEST_CLASS(TestPoppassWindow)
#include "tst_passwordchange.moc"
