#include "FakeSocket.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "ForwardsFixture.h"
#include "WindowClosing.h"

#include "mime/types/NotifySound.h"
#include "servers/windows/ServerWindows.h"
#include "servers/forwards/ForwardList.h"
#include "servers/forwards/ForwardsPassword.h"
#include "servers/forwards/ForwardsSession.h"
#include "servers/windows/forwards/TFDlgPass.h"
#include "servers/windows/forwards/TFForw.h"
#include "platform/Hourglass.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/Settings.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>


using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::forwards;

namespace {
// A forwards window shown on a fake socket whose connection is up.
struct ShownWindow {
    FakeSocket *socket = new FakeSocket;
    TFForw w{socket};
    ShownWindow()
    {
        socket->autoConnect = false;
        w.show();
        socket->connectNow();
    }
};
} // namespace

// The window over the dialogue: buttons, the memo and when it closes.
class TestForwardsWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { profile(); }
    void showListsThenSaveCloses();
    void timeOutLeavesOnlyCancel();
    void escapeOrCloseBoxEndsConversation_data();
    void escapeOrCloseBoxEndsConversation();
    void refusedPasswordKeepsListForAnotherTry();
    void clearSendsNothing();
    void factories();
};

void TestForwardsWindow::showListsThenSaveCloses()
{
    ScriptedDialogs dialogs;
    auto *socket = new FakeSocket;
    socket->autoConnect = false;
    TFForw w(socket);
    QCOMPARE(w.objectName(), QStringLiteral("TFForw"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Adding forwards"));
    w.show();
    QCOMPARE(socket->openCount, 1);
    QCOMPARE(socket->address(), QStringLiteral("fw.test"));
    QCOMPARE(socket->port(), QStringLiteral("106"));
    QCOMPARE(socket->timeOut(), 20);
    QVERIFY(!w.BOk->isEnabled() && !w.BClear->isEnabled() && !w.BCancel->isEnabled());
    socket->connectNow();
    play(socket, {kGreeting, "200 Hi", "200 Ok", "250-a@x|250-b@y|200 End", "200 Bye"}, 0, *w.conversation());
    QCOMPARE(w.MForwards->toPlainText(), QStringLiteral("a@x\nb@y"));
    QVERIFY(w.BOk->isEnabled() && w.BClear->isEnabled() && w.BCancel->isEnabled());
    QVERIFY(w.isVisible());

    socket->takeWritten();
    w.MForwards->setPlainText(QStringLiteral("a@x\n\n\nc@z\n"));
    w.BOk->click();
    QCOMPARE(w.MForwards->toPlainText(), QStringLiteral("a@x\nc@z"));
    QVERIFY(!w.BOk->isEnabled());
    QCOMPARE(socket->openCount, 2);
    socket->connectNow();
    play(socket, {kGreeting, "200 Hi", "200 Ok", "200 Erased", "200 Added", "200 Added", "200 Bye"}, 0,
         *w.conversation());
    QCOMPARE(commands(socket), (QStringList{"forward anne", "pass secret", "eraseall", "add a@x", "add c@z", "quit"}));
    QVERIFY(!w.isVisible());
    QCOMPARE(dialogs.messages(), QStringList{});
}

void TestForwardsWindow::timeOutLeavesOnlyCancel()
{
    ScriptedDialogs dialogs;
    ShownWindow shown;
    FakeSocket *socket = shown.socket;
    TFForw &w = shown.w;
    socket->fireTimeOut();
    QCOMPARE(dialogs.messages(), QStringList{"Time Out!"});
    QVERIFY(!w.BOk->isEnabled() && !w.BClear->isEnabled());
    QVERIFY(w.BCancel->isEnabled());
    w.BCancel->click();
    QVERIFY(!w.isVisible());
}

void TestForwardsWindow::escapeOrCloseBoxEndsConversation_data()
{
    QTest::addColumn<QString>("how"); // Esc (in the memo) or the close box
    QTest::addColumn<bool>("saving");
    QTest::newRow("Esc while listing") << "Esc" << false;
    QTest::newRow("close box while listing") << "close box" << false;
    QTest::newRow("Esc while saving") << "Esc" << true;
    QTest::newRow("close box while saving") << "close box" << true;
}

void TestForwardsWindow::escapeOrCloseBoxEndsConversation()
{
    // No time-out: a silent server never ends the conversation by itself.
    QFETCH(QString, how);
    QFETCH(bool, saving);
    settings().TimeOut = 0;
    ScriptedDialogs dialogs;
    ShownWindow shown;
    FakeSocket *socket = shown.socket;
    TFForw &w = shown.w;
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    if (saving) {
        play(socket, {kGreeting, "200 Hi", "200 Ok", "250-a@x|200 End", "200 Bye"}, 0, *w.conversation());
        w.BOk->click();
        socket->connectNow();
        play(socket, {kGreeting}, 0, *w.conversation());
    }
    QVERIFY(!w.BCancel->isEnabled());
    QVERIFY(Hourglass::depth() > 0);
    closeEndsConversation(w, w.MForwards, how, *w.conversation(), *socket, dialogs);
    QVERIFY(!w.conversation()->running());
}

void TestForwardsWindow::refusedPasswordKeepsListForAnotherTry()
{
    settings().LoggedIn = false;
    ScriptedDialogs dialogs;
    QStringList typed{"wrong", "right"};
    setForwardsPasswordPrompter([&] { settings().Password = typed.takeFirst(); });
    setNotifySoundSink([](const QString &) {});
    auto *socket = new FakeSocket;
    socket->autoConnect = false;
    TFForw w(socket);
    typed.prepend(QStringLiteral("right")); // the list at show
    w.show();
    socket->connectNow();
    play(socket, {kGreeting, "200 Hi", "200 Ok", "250-a@x|200 End", "200 Bye"}, 0, *w.conversation());
    w.MForwards->setPlainText(QStringLiteral("a@x\nb@y"));
    w.BOk->click();
    socket->connectNow();
    play(socket, {kGreeting, "200 Hi", "500 Wrong password"}, 0, *w.conversation());
    QCOMPARE(dialogs.messages(), QStringList{"Invalid password!"});
    QVERIFY(w.isVisible());
    QCOMPARE(w.MForwards->toPlainText(), QStringLiteral("a@x\nb@y"));
    QVERIFY(w.BOk->isEnabled() && w.BClear->isEnabled() && w.BCancel->isEnabled());

    socket->takeWritten();
    w.BOk->click();
    socket->connectNow();
    play(socket, {kGreeting, "200 Hi", "200 Ok", "200 Erased", "200 Added", "200 Added", "200 Bye"}, 0,
         *w.conversation());
    setForwardsPasswordPrompter({});
    setNotifySoundSink({});
    QCOMPARE(commands(socket), (QStringList{"forward anne", "pass right", "eraseall", "add a@x", "add b@y", "quit"}));
    QVERIFY(typed.isEmpty());
    QVERIFY(!w.isVisible());
}

void TestForwardsWindow::clearSendsNothing()
{
    ScriptedDialogs dialogs;
    ShownWindow shown;
    FakeSocket *socket = shown.socket;
    TFForw &w = shown.w;
    play(socket, {kGreeting, "200 Hi", "200 Ok", "250-a@x|200 End", "200 Bye"}, 0, *w.conversation());
    const QByteArray before = socket->written();
    w.BClear->click();
    QVERIFY(w.MForwards->toPlainText().isEmpty());
    QCOMPARE(socket->written(), before);
    QCOMPARE(socket->openCount, 1);
}

void TestForwardsWindow::factories()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.clear();
    registerServerWindows();
    setForwardsPasswordPrompter({});
    for (const char *name : {"TFPoppass", "TFForw", "TFDlgPass"}) {
        QWidget *w = r.create(QString::fromLatin1(name));
        QVERIFY(w);
        QCOMPARE(w->objectName(), QString::fromLatin1(name));
        if (r.handleOf(w) == 0)
            r.add(w, QString::fromLatin1(name), nullptr);
        QCOMPARE(r.create(QString::fromLatin1(name)), w); // single instance
        delete w;
    }
    r.clear();
}

// The password prompt, answered through the real modal dialog.
class TestForwardsPasswordPrompt : public QObject {
    Q_OBJECT
private slots:
    void init() { profile(); }
    void keepsPasswordEmptiesEdit_data();
    void keepsPasswordEmptiesEdit();
};

void TestForwardsPasswordPrompt::keepsPasswordEmptiesEdit_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK button") << "OK";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Esc") << "Esc";
}

void TestForwardsPasswordPrompt::keepsPasswordEmptiesEdit()
{
    QFETCH(QString, how);
    WindowRegistry &r = WindowRegistry::instance();
    r.clear();
    auto *made = new TFDlgPass; // the prompt made at program start
    r.add(made, QStringLiteral("TFDlgPass"), nullptr);
    QCOMPARE(made->windowTitle(), QStringLiteral("I need your password:"));
    QCOMPARE(made->Label1->text(), QStringLiteral("User:"));
    QCOMPARE(made->EPassword->echoMode(), QLineEdit::Password);
    for (const QString &user : {QStringLiteral("anne"), QStringLiteral("bob")}) {
        settings().UserName = user;
        QString shownUser, shownText;
        bool focused = false;
        ModalDriver driver([&](QWidget *d) {
            auto *dlg = qobject_cast<TFDlgPass *>(d);
            QVERIFY(dlg);
            shownUser = dlg->Label2->text();
            shownText = dlg->EPassword->text();
            focused = dlg->focusWidget() == dlg->EPassword;
            QTest::keyClicks(dlg->EPassword, QStringLiteral("pw-") + user);
            if (how == QLatin1String("OK"))
                dlg->BBOk->click();
            else
                QTest::keyClick(dlg->EPassword, how == QLatin1String("Esc") ? Qt::Key_Escape : Qt::Key_Return);
        });
        TFDlgPass::ask();
        QVERIFY(driver.acted());
        QVERIFY(!driver.timedOut());
        QCOMPARE(shownUser, user);
        QCOMPARE(shownText, QString()); // emptied after the last answer
        QVERIFY(focused);
        QCOMPARE(settings().Password, QStringLiteral("pw-") + user);
        QCOMPARE(made->EPassword->text(), QString());
        QVERIFY(!made->isVisible());
    }
    delete made;
    r.clear();
}

ONDREL_TEST_CLASS(TestForwardsWindow)
ONDREL_TEST_CLASS(TestForwardsPasswordPrompt)
#include "tst_forwards.moc"
