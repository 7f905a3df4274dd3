#include "FakeSocket.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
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

Q_DECLARE_METATYPE(ondrel::ForwardsSession::After)

namespace {

using After = ForwardsSession::After;
const QString kGreeting = QStringLiteral("200 Tarvolen forwards server ready");

void profile()
{
    resetSettings();
    Settings &s = settings();
    s.UserName = QStringLiteral("anne");
    s.Password = QStringLiteral("secret");
    s.LoggedIn = true;
    s.ForwardHost = QStringLiteral("fw.test");
    s.ForwardPort = 106;
    s.TimeOut = 20000;
}

// One receive per entry (CR LF added to each of its lines), or cut into pieces of piece bytes.
void play(FakeSocket *s, const QStringList &receives, int piece, const Conversation &c)
{
    for (const QString &r : receives) {
        if (c.isEnded())
            return;
        QByteArray bytes = r.toUtf8();
        bytes.replace("|", "\r\n");
        bytes += "\r\n";
        if (piece > 0)
            s->serverSendsSplit(bytes, piece);
        else
            s->serverSends(bytes);
    }
}

QStringList commands(const FakeSocket *s)
{
    QStringList out = QString::fromUtf8(s->written()).split(QStringLiteral("\r\n"));
    out.removeLast(); // after the last CR LF
    return out;
}

struct Run {
    FakeSocket *socket = new FakeSocket;
    ForwardsSession session{socket};
    QSignalSpy listed{&session, &ForwardsSession::listed};
    QSignalSpy done{&session, &ForwardsSession::done};

    Run() { socket->autoConnect = false; }
    void list()
    {
        QVERIFY(session.startList(QStringLiteral("fw.test"), 106, settings().UserName));
        socket->connectNow();
    }
    void save(const QStringList &addresses)
    {
        QVERIFY(session.startSave(QStringLiteral("fw.test"), 106, settings().UserName, addresses));
        socket->connectNow();
    }
    After after() const { return done.count() == 1 ? done.first().first().value<After>() : After(-1); }
};

} // namespace

// Both dialogues against the fake socket: every state's replies, whole and cut into bytes.
class TestForwardsSession : public QObject {
    Q_OBJECT
private slots:
    void init() { profile(); }
    void transcript_data();
    void transcript();
    void askedForPasswordWhenNotLoggedIn_data();
    void askedForPasswordWhenNotLoggedIn();
    void lineBreaksRefused();
    void endings_data();
    void endings();
    void passwordMasked();
    void validity_data();
    void validity();
};

void TestForwardsSession::transcript_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<After>("after");
    QTest::addColumn<int>("piece");
    const QStringList login = {"forward anne", "pass secret"};
    for (int piece : {0, 1}) {
        const QByteArray p = piece ? " /bytes" : "";
        QTest::newRow("list" + p) << false << QStringList{}
            << QStringList{kGreeting, "200 Hi anne", "200 Ok", "250-anne@a.example|250-bob@b.example|200 End", "200 Bye"}
            << login + QStringList{"show", "quit"} << QStringList{"anne@a.example", "bob@b.example"} << QString()
            << After::KeepOpen << piece;
        QTest::newRow("list in several receives" + p) << false << QStringList{}
            << QStringList{kGreeting, "200 Hi", "200 Ok", "250-a@x", "250-b@y|250-c@z", "200 End", "200 Bye"}
            << login + QStringList{"show", "quit"} << QStringList{"a@x", "b@y", "c@z"} << QString()
            << After::KeepOpen << piece;
        QTest::newRow("no forwards" + p) << false << QStringList{}
            << QStringList{kGreeting, "200 Hi", "200 Ok", "200 No forwards for anne"}
            << login + QStringList{"show"} << QStringList{} << "No forwards found!" << After::KeepOpen << piece;
        QTest::newRow("not a forwards server" + p) << false << QStringList{} << QStringList{"+OK POP3 ready"}
            << QStringList{} << QStringList{} << "You have not a Forwards server!" << After::CloseWindow << piece;
        QTest::newRow("user refused" + p) << false << QStringList{} << QStringList{kGreeting, "500 Who?"}
            << QStringList{"forward anne"} << QStringList{} << "Username required!" << After::CloseWindow << piece;
        QTest::newRow("password refused, list" + p) << false << QStringList{}
            << QStringList{kGreeting, "200 Hi", "500 No"} << login << QStringList{} << "Invalid password!"
            << After::CloseWindow << piece;
        QTest::newRow("no reply code" + p) << false << QStringList{} << QStringList{kGreeting, "Hi there"}
            << QStringList{"forward anne"} << QStringList{} << "Error! Hi there" << After::KeepOpen << piece;
        QTest::newRow("save" + p) << true << QStringList{"a@x", "jos\u00e9@y"}
            << QStringList{kGreeting, "200 Hi", "200 Ok", "200 Erased", "200 Added", "200 Added", "200 Bye"}
            << login + QStringList{"eraseall", "add a@x", "add jos\u00e9@y", "quit"} << QStringList{} << QString()
            << After::CloseWindow << piece;
        QTest::newRow("save empty list: erase only" + p) << true << QStringList{}
            << QStringList{kGreeting, "200 Hi", "200 Ok", "200 Erased", "200 Bye"}
            << login + QStringList{"eraseall", "quit"} << QStringList{} << QString() << After::CloseWindow << piece;
        // The window stays with the edited list, so the user can type the password again.
        QTest::newRow("password refused, save" + p) << true << QStringList{"a@x"}
            << QStringList{kGreeting, "200 Hi", "500 No"} << login << QStringList{} << "Invalid password!"
            << After::KeepOpen << piece;
        QTest::newRow("two addresses on a line: nothing erased" + p) << true << QStringList{"a@x", "b@y c@z"}
            << QStringList{kGreeting, "200 Hi", "200 Ok"} << login << QStringList{} << "Error in forwards!"
            << After::KeepOpen << piece;
        QTest::newRow("eraseall refused" + p) << true << QStringList{"a@x"}
            << QStringList{kGreeting, "200 Hi", "200 Ok", "500 Locked"} << login + QStringList{"eraseall"}
            << QStringList{} << "Error erasing forwards!" << After::KeepOpen << piece;
        QTest::newRow("second add refused" + p) << true << QStringList{"a@x", "b@y", "c@z"}
            << QStringList{kGreeting, "200 Hi", "200 Ok", "200 Erased", "200 Added", "500 Full"}
            << login + QStringList{"eraseall", "add a@x", "add b@y"} << QStringList{} << "Error adding forwards!"
            << After::KeepOpen << piece;
        // Every 4xx and 5xx code refuses; other codes go on.
        QTest::newRow("550 to forward" + p) << false << QStringList{} << QStringList{kGreeting, "550 Who?"}
            << QStringList{"forward anne"} << QStringList{} << "Username required!" << After::CloseWindow << piece;
        QTest::newRow("421 to pass" + p) << false << QStringList{} << QStringList{kGreeting, "200 Hi", "421 Busy"}
            << login << QStringList{} << "Invalid password!" << After::CloseWindow << piece;
        QTest::newRow("554 to show" + p) << false << QStringList{}
            << QStringList{kGreeting, "200 Hi", "200 Ok", "554 Not allowed"} << login + QStringList{"show"}
            << QStringList{} << "Error! Not allowed" << After::KeepOpen << piece;
        QTest::newRow("535 to pass, save" + p) << true << QStringList{"a@x"}
            << QStringList{kGreeting, "200 Hi", "535 No"} << login << QStringList{} << "Invalid password!"
            << After::KeepOpen << piece;
        QTest::newRow("450 to eraseall" + p) << true << QStringList{"a@x"}
            << QStringList{kGreeting, "200 Hi", "200 Ok", "450 Locked"} << login + QStringList{"eraseall"}
            << QStringList{} << "Error erasing forwards!" << After::KeepOpen << piece;
        QTest::newRow("550 to add" + p) << true << QStringList{"a@x", "b@y"}
            << QStringList{kGreeting, "200 Hi", "200 Ok", "200 Erased", "550 Bad address"}
            << login + QStringList{"eraseall", "add a@x"} << QStringList{} << "Error adding forwards!"
            << After::KeepOpen << piece;
        QTest::newRow("other codes go on" + p) << true << QStringList{"a@x"}
            << QStringList{kGreeting, "250 Hi", "354 Ok", "299 Erased", "201 Added", "200 Bye"}
            << login + QStringList{"eraseall", "add a@x", "quit"} << QStringList{} << QString() << After::CloseWindow
            << piece;
        // An address that itself begins with "200 " is not the end of the list.
        QTest::newRow("address beginning with 200" + p) << false << QStringList{}
            << QStringList{kGreeting, "200 Hi", "200 Ok", "250-a@x", "250-200 b@y|250-c@z", "200 End", "200 Bye"}
            << login + QStringList{"show", "quit"} << QStringList{"a@x", "200 b@y", "c@z"} << QString()
            << After::KeepOpen << piece;
    }
    // List lines with the code 200: the reply is the whole receive, its last line the closing one.
    QTest::newRow("list lines coded 200") << false << QStringList{}
        << QStringList{kGreeting, "200 Hi", "200 Ok", "200 a@x|200 b@y|200 End", "200 Bye"}
        << QStringList{"forward anne", "pass secret", "show", "quit"} << QStringList{"a@x", "b@y"} << QString()
        << After::KeepOpen << 0;
}

void TestForwardsSession::transcript()
{
    QFETCH(bool, save);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, listed);
    QFETCH(QString, message);
    QFETCH(After, after);
    QFETCH(int, piece);
    ScriptedDialogs dialogs;
    Run run;
    save ? run.save(addresses) : run.list();
    play(run.socket, replies, piece, run.session);
    QCOMPARE(::commands(run.socket), commands);
    QCOMPARE(run.listed.count(), listed.isEmpty() ? 0 : 1);
    if (!listed.isEmpty())
        QCOMPARE(run.listed.first().first().toStringList(), listed);
    QCOMPARE(dialogs.messages(), QStringList{}); // the window shows the failure's text
    QCOMPARE(run.session.failure().text, message);
    QCOMPARE(run.after(), after);
    QVERIFY(!run.socket->isConnected());
    QVERIFY(!run.session.running());
}

void TestForwardsSession::askedForPasswordWhenNotLoggedIn_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("dialogs"); // the Dialogs input box instead of an installed prompter
    QTest::newRow("list, prompter") << false << false;
    QTest::newRow("save, prompter") << true << false;
    QTest::newRow("list, input box") << false << true;
}

void TestForwardsSession::askedForPasswordWhenNotLoggedIn()
{
    QFETCH(bool, save);
    QFETCH(bool, dialogs);
    settings().LoggedIn = false;
    ScriptedDialogs scripted;
    QStringList sounds;
    setNotifySoundSink([&](const QString &wav) { sounds << wav; });
    int asked = 0;
    if (dialogs)
        scripted.answerText(QStringLiteral("typed"));
    else
        setForwardsPasswordPrompter([&] {
            ++asked;
            settings().Password = QStringLiteral("typed");
        });
    Run run;
    save ? run.save({}) : run.list();
    play(run.socket, {kGreeting, "200 Hi"}, 0, run.session);
    setForwardsPasswordPrompter({});
    setNotifySoundSink({});
    QCOMPARE(::commands(run.socket), (QStringList{"forward anne", "pass typed"}));
    QCOMPARE(settings().Password, QStringLiteral("typed"));
    QCOMPARE(asked, dialogs ? 0 : 1);
    QCOMPARE(sounds.size(), 1);
    QVERIFY(run.session.running());
}

void TestForwardsSession::lineBreaksRefused()
{
    ScriptedDialogs dialogs;
    {
        settings().UserName = QStringLiteral("anne\r\neraseall");
        auto *socket = new FakeSocket;
        ForwardsSession session(socket);
        QVERIFY(!session.startList(QStringLiteral("fw.test"), 106, settings().UserName));
        QCOMPARE(socket->openCount, 0);
    }
    settings().UserName = QStringLiteral("anne");
    settings().Password = QStringLiteral("x\r\neraseall");
    Run run;
    run.list();
    play(run.socket, {kGreeting, "200 Hi"}, 0, run.session);
    QCOMPARE(::commands(run.socket), QStringList{"forward anne"});
    QCOMPARE(run.after(), After::KeepOpen);
    QCOMPARE(run.session.failure(),
             (Failure{Failure::Kind::Local, QStringLiteral("The command text holds a line break and was not sent.")}));
    QCOMPARE(dialogs.messages(), QStringList{}); // the window shows both
}

void TestForwardsSession::endings_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QString>("event"); // timeout, close, openfail
    QTest::addColumn<QString>("message");
    QTest::addColumn<After>("after");
    QTest::newRow("silent server") << QStringList{kGreeting} << "timeout" << "Time Out!" << After::CancelOnly;
    QTest::newRow("cannot connect") << QStringList{} << "openfail" << "Connection refused" << After::CancelOnly;
    QTest::newRow("hangs up mid-list") << QStringList{kGreeting, "200 Hi", "200 Ok", "250-a@x"} << "close"
                                       << "Disconnected from server!" << After::KeepOpen;
    QTest::newRow("hangs up instead of bye") << QStringList{kGreeting, "200 Hi", "200 Ok", "250-a@x|200 End"}
                                             << "close" << QString() << After::KeepOpen;
}

void TestForwardsSession::endings()
{
    QFETCH(QStringList, replies);
    QFETCH(QString, event);
    QFETCH(QString, message);
    QFETCH(After, after);
    ScriptedDialogs dialogs;
    Run run;
    if (event == QLatin1String("openfail")) {
        run.socket->failNextOpen(QStringLiteral("Connection refused"));
        QVERIFY(run.session.startList(QStringLiteral("fw.test"), 106, QStringLiteral("anne")));
        QTRY_COMPARE(run.done.count(), 1);
    } else {
        run.list();
        play(run.socket, replies, 0, run.session);
        event == QLatin1String("timeout") ? run.socket->fireTimeOut() : run.socket->serverCloses();
    }
    QCOMPARE(dialogs.messages(), QStringList{}); // the window shows the failure's text
    QCOMPARE(run.session.failure().text, message);
    QCOMPARE(run.after(), after);
    QVERIFY(!run.session.running());
}

void TestForwardsSession::passwordMasked()
{
    ScriptedDialogs dialogs;
    Run run;
    QBuffer log;
    log.open(QIODevice::WriteOnly);
    run.session.setTranscript(&log);
    run.list();
    play(run.socket, {kGreeting, "200 Hi"}, 0, run.session);
    QVERIFY(log.data().contains("C: pass "));
    QVERIFY(!log.data().contains("secret"));
}

void TestForwardsSession::validity_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::newRow("address") << "anne@a.example" << true;
    QTest::newRow("8-bit") << "jos\u00e9@x" << true;
    for (QChar c : QStringView(u"<>(),;:\"[] \t\x7f"))
        QTest::newRow(qPrintable(QStringLiteral("holds U+%1").arg(c.unicode(), 4, 16, QChar(u'0'))))
            << QString(QStringLiteral("a") + c + QStringLiteral("@x")) << false;
}

void TestForwardsSession::validity()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QCOMPARE(validForwardLine(line), valid);
}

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

ONDREL_TEST_CLASS(TestForwardsSession)
ONDREL_TEST_CLASS(TestForwardsWindow)
ONDREL_TEST_CLASS(TestForwardsPasswordPrompt)
#include "tst_forwards.moc"
