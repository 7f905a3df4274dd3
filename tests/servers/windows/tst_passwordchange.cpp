#include "FakeServer.h"
#include "FakeSocket.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "PasswordChangeFixture.h"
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
using namespace ondrel::test::poppassd;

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

ONDREL_TEST_CLASS(TestPoppassWindow)
#include "tst_passwordchange.moc"
