#include "FakeSocket.h"
#include "ForwardsFixture.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "mime/types/NotifySound.h"
#include "servers/forwards/ForwardList.h"
#include "servers/forwards/ForwardsPassword.h"
#include "servers/forwards/ForwardsSession.h"
#include "core/config/Settings.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;
using namespace ondrel::test::forwards;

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

ONDREL_TEST_CLASS(TestForwardsSession)
#include "tst_forwards.moc"
