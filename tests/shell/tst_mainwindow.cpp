// The main window: its commands, their enabled state, the start options it
// honours, the window messages it answers, login and the password check.

#include "FakeServer.h"
#include "FakeSocket.h"
#include "ScriptedDialogs.h"
#include "TempProfile.h"
#include "TestMain.h"

#include "platform/IniFile.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/WindowRegistry.h"
#include "core/config/ConfigFiles.h"
#include "core/config/PasswordCoding.h"
#include "core/config/Profile.h"
#include "core/config/Settings.h"
#include "shell/TFOndrel.h"
#include "shell/TFSplash.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace ondrel;
using namespace ondrel::test;

namespace {
// A fresh program folder, the registry emptied, and a main window over them.
struct Fixture {
    ScriptedDialogs dialogs;
    TempProfile profile;
    std::unique_ptr<TFOndrel> main;

    explicit Fixture(const QByteArray &globalIni = {}, const QStringList &args = {})
    {
        WindowRegistry::instance().clear();
        if (!globalIni.isNull())
            profile.write(QStringLiteral("program/ondrel.ini"), globalIni);
        profile.startUp(args);
        settings().AutoconnIniPath = profile.programDir() + QStringLiteral("/autoconn.ini");
        main = std::make_unique<TFOndrel>();
    }
    ~Fixture()
    {
        main.reset();
        WindowRegistry::instance().clear();
    }
    template <class T = QObject> T *find(const QString &name) const { return main->findChild<T *>(name); }
    bool enabled(const QString &name) const
    {
        if (auto *a = find<QAction>(name))
            return a->isEnabled();
        return find<QWidget>(name)->isEnabled();
    }
};

// A window of a class, shown, listed in the registry.
QWidget *openTestWindow(const QString &className)
{
    auto *w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->resize(120, 80);
    WindowRegistry::instance().add(w, className, nullptr);
    w->show();
    return w;
}

const QStringList userCommands{"MIChangepassword1", "MISendMail", "MIOpenMailBox", "MIEditAddressbook",
                               "MIEditSignature", "MIChangeforwards", "MIPause", "MISubscribeOndrel",
                               "MIAutoconnect", "BChangePassword", "BForward", "BOpenMailbox",
                               "BComposeMessage", "BOpenAddressBook", "BOpenSignature"};
const QStringList alwaysAvailable{"MIReadMail", "MIChangeuser", "MIExit", "MINetNews", "MIFinger",
                                  "MINslookup", "MITime", "MIEcho", "MIWinsockInfo", "MIRASDial",
                                  "MISetupMain", "MICascade", "MMainHelp", "MIAbout", "BReadMessages",
                                  "BNetNews", "BSetup", "BExit"};

QByteArray serverIni(quint16 port, int client, bool readAtStart)
{
    return "[general]\nmailclient=" + QByteArray::number(client)
           + "\nreadmailinstartup=" + QByteArray(readAtStart ? "1" : "0") + "\n[mailserver]\nhost=127.0.0.1\nport="
           + QByteArray::number(port) + "\n";
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void namesItsPlatform();
    void captions_data();
    void captions();
    void buttonsAndCredit();
    void userCommandsFollowLogin();
    void extendedTools_data();
    void extendedTools();
    void iniOptionLocksSetup();
    void windowPosition();
    void splashUnlessNosplash();
    void loginMessages();
    void missingWindowsAreReported_data();
    void missingWindowsAreReported();
    void openOrFrontAndReadMessages();
    void cascadeAndCloseAtMostFifty();
    void changeUserClosesWindowsFirst();
    void cancelledLoginUsesGlobalSettings();
    void autoconnect();
    void makeAutoconnectFile();
    void passwordCheckAfterLogin_data();
    void passwordCheckAfterLogin();
    void subscribeReportsSent();
    void profileMessagesShown();
    void dialUpAtStart_data();
    void dialUpAtStart();
    void dialHangsUpWhenConnected();
};

namespace {
// Stands in for the dial-up window: says whether a connection manager is there, counts hang-ups.
class DialWindow : public QWidget {
    Q_OBJECT
public:
    int hangUps = 0;
public slots:
    void hangUp() { ++hangUps; }
};
} // namespace

void TestMainWindow::namesItsPlatform()
{
    Fixture f;
    QCOMPARE(f.main->windowTitle(), QStringLiteral("Ondrel 4.0 (for Linux)"));
    QCOMPARE(settings().MailerName, QStringLiteral("Ondrel for Linux V4.0.0"));
    // No text of the program or its help pages claims another system.
    const QStringList others{"Windows 95", "Windows NT", "Win32", "Windows registry"};
    QStringList texts;
    for (int n = 0; n < 450; ++n)
        texts << Strings::text(n);
    const QDir help(QStringLiteral(ONDREL_SOURCE_DIR "/app/resources/help"));
    for (const QString &name : help.entryList({QStringLiteral("*.htm")})) {
        QFile page(help.filePath(name));
        QVERIFY(page.open(QIODevice::ReadOnly));
        texts << QString::fromUtf8(page.readAll());
    }
    QVERIFY(texts.size() > 450);
    for (const QString &t : texts)
        for (const QString &o : others)
            QVERIFY2(!t.contains(o), qPrintable(t.left(200)));
}

void TestMainWindow::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    const QList<std::tuple<const char *, const char *, const char *>> rows{
        {"MIMailAction", "Mail", ""}, {"MINetNews", "NetNews", ""}, {"MIToolsAction", "Tools", ""},
        {"MISetupAction", "Setup", ""}, {"MIWindowAction", "Window", ""}, {"MIHelpAction", "Help", ""},
        {"MIReadMail", "&Read messages", ""}, {"MISendMail", "&Compose message", ""},
        {"MIOpenMailBox", "Open &mailbox", ""}, {"MIEditAddressbook", "Open &addressbook", ""},
        {"MIEditSignature", "Open &signature", ""}, {"MIChangeuser", "Change &user", ""},
        {"MIChangepassword1", "Change &password", ""}, {"MIChangeforwards", "Change for&wards", ""},
        {"MIPause", "Pa&use", ""}, {"MIExit", "E&xit", "Ctrl+X"}, {"MIFinger", "&Finger", ""},
        {"MINslookup", "&NSLookup", ""}, {"MITime", "&Time", ""}, {"MIEcho", "&Echo", ""},
        {"MIWinsockInfo", "Winsock Info", ""}, {"MIRASDial", "RAS Dial/Hangup", ""},
        {"MIAutoconnect", "Make autoconnect file", ""}, {"MISetupMain", "General", ""},
        {"MISetupMailServer", "Mail server", ""}, {"MISetupSMTPServer", "SMTP server", ""},
        {"MISetupOtherServers", "Other servers", ""}, {"MISetupMIMEOptions", "MIME options", ""},
        {"MISetupMisc", "Misc", ""}, {"MISetupHeaders", "Headers", ""}, {"MISetupRAS", "RAS", ""},
        {"MICascade", "&Cascade", "Ctrl+D"}, {"MMainHelp", "General", ""}, {"MIAbout", "&About", ""},
        {"MISubscribeOndrel", "Subscribe Ondrel list", ""}, {"MDebug", "debug", ""},
        {"BReadMessages", "Read messages", ""}, {"BComposeMessage", "Compose message", ""},
        {"BOpenMailbox", "Open mailbox", ""}, {"BOpenAddressBook", "Open addressbook", ""},
        {"BOpenSignature", "Open signature", ""}, {"BNetNews", "NetNews", ""},
        {"BChangePassword", "Change password", ""}, {"BForward", "Change forwards", ""},
        {"BExit", "Exit Ondrel", ""}};
    for (const auto &[name, text, shortcut] : rows)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(text) << QString::fromLatin1(shortcut);
}

void TestMainWindow::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    Fixture f;
    if (auto *a = f.find<QAction>(name)) {
        QCOMPARE(a->text(), text);
        QCOMPARE(a->shortcut().toString(), shortcut);
    } else {
        auto *b = f.find<QToolButton>(name);
        QVERIFY2(b, qPrintable(name));
        QCOMPARE(b->toolTip(), text); // the hint
    }
}

void TestMainWindow::buttonsAndCredit()
{
    Fixture f;
    f.main->show();
    QCOMPARE(f.find<QShortcut>(QStringLiteral("MIMailShortcut"))->key().toString(), QStringLiteral("Ctrl+F"));
    QVERIFY(!f.find<QAction>(QStringLiteral("MDebug"))->isVisible());
    // Left to right, 25 x 25, the credit button between Setup and Exit.
    const QStringList order{"BReadMessages", "BComposeMessage", "BOpenMailbox", "BOpenAddressBook", "BOpenSignature",
                            "BNetNews", "BChangePassword", "BForward", "BSetup", "BSecret", "BExit"};
    int x = -1;
    for (const QString &n : order) {
        auto *w = f.find<QWidget>(n);
        QVERIFY2(w->x() > x, qPrintable(n));
        x = w->x();
        QCOMPARE(w->size(), n == QLatin1String("BSecret") ? QSize(1, 1) : QSize(25, 25));
    }
    auto *secret = f.find<QPushButton>(QStringLiteral("BSecret"));
    QCOMPARE(secret->text(), QStringLiteral("&}"));
    QCOMPARE(secret->focusPolicy(), Qt::NoFocus);
    QCOMPARE(secret->shortcut(), QKeySequence(Qt::ALT | Qt::Key_BraceRight)); // its accelerator
    QTest::mouseClick(secret, Qt::LeftButton);
    QCOMPARE(f.dialogs.questions().size(), 1);
    QVERIFY(f.dialogs.questions().first().contains(QStringLiteral("Ondrel developers")));
    QCOMPARE(f.dialogs.questionKinds.first(), Dialogs::Kind::Information);
}

void TestMainWindow::userCommandsFollowLogin()
{
    Fixture f;
    auto check = [&](bool on) {
        for (const QString &n : userCommands)
            QVERIFY2(f.enabled(n) == on, qPrintable(n));
        for (const QString &n : alwaysAvailable)
            QVERIFY2(f.enabled(n), qPrintable(n));
    };
    check(false); // all start disabled
    const int main = settings().MainWindowHandle;
    QCOMPARE(main, WindowRegistry::instance().handleOf(f.main.get()));
    QCOMPARE(WindowRegistry::instance().send(main, WM::LoginOk), qintptr(1));
    check(true);
    f.main->DisableUserCommands();
    check(false);
    f.main->EnableUserCommands();
    check(true);

    // An open news window hears of each change (its posting button follows the login).
    struct Listener : QWidget, MessageReceiver {
        QList<int> heard;
        qintptr windowMessage(const WindowMessage &msg) override
        {
            heard << msg.message;
            return 1;
        }
    } news;
    WindowRegistry::instance().add(&news, QStringLiteral("TFNetNews"), &news);
    WindowRegistry::instance().send(main, WM::LoginOk);
    f.main->DisableUserCommands();
    QCOMPARE(news.heard, (QList<int>{WM::LoginOk, WM::LoginFailed}));
}

void TestMainWindow::extendedTools_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("shown");
    QTest::newRow("missing") << QByteArray("[General]\n") << true;
    QTest::newRow("1") << QByteArray("[General]\nextendedtools=1\n") << true;
    QTest::newRow("0") << QByteArray("[General]\nextendedtools=0\n") << false;
    QTest::newRow("2") << QByteArray("[general]\nExtendedTools=2\n") << false;
}

void TestMainWindow::extendedTools()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, shown);
    Fixture f(ini);
    f.main->show();
    QCOMPARE(f.find<QAction>(QStringLiteral("MIToolsAction"))->isVisible(), shown);
    QCOMPARE(f.find<QAction>(QStringLiteral("MINetNews"))->isVisible(), shown);
    QCOMPARE(f.find<QWidget>(QStringLiteral("BNetNews"))->isVisible(), shown);
    QVERIFY(f.find<QAction>(QStringLiteral("MISetupAction"))->isVisible());
    QVERIFY(f.find<QWidget>(QStringLiteral("BReadMessages"))->isVisible());
}

void TestMainWindow::iniOptionLocksSetup()
{
    {
        Fixture f;
        f.main->show();
        QVERIFY(f.find<QAction>(QStringLiteral("MISetupAction"))->isEnabled());
        QVERIFY(f.find<QWidget>(QStringLiteral("BSetup"))->isVisible());
    }
    Fixture f({}, {QStringLiteral("-i/etc/ondrel/all.ini/")});
    f.main->show();
    QCOMPARE(settings().IniOverridePath, QStringLiteral("/etc/ondrel/all.ini"));
    QVERIFY(!f.find<QAction>(QStringLiteral("MISetupAction"))->isEnabled());
    QVERIFY(!f.find<QWidget>(QStringLiteral("BSetup"))->isVisible());
    QVERIFY(f.find<QWidget>(QStringLiteral("BExit"))->isVisible());
}

void TestMainWindow::windowPosition()
{
    {
        Fixture f(QByteArray("[General]\n; kept\n"));
        QCOMPARE(f.main->pos(), QPoint(50, 50));
    }
    Fixture f(QByteArray("[General]\nxinitwindow=120\nyinitwindow=90\n"));
    QCOMPARE(f.main->pos(), QPoint(120, 90));
    f.main->show();
    f.main->move(200, 150);
    QSignalSpy closed(f.main.get(), &TFOndrel::closed);
    f.main->close();
    QCOMPARE(closed.count(), 1);
    const IniFile global(settings().GlobalIniPath);
    QCOMPARE(global.intValue(QStringLiteral("General"), QStringLiteral("xinitwindow"), 0), 200);
    QCOMPARE(global.intValue(QStringLiteral("General"), QStringLiteral("yinitwindow"), 0), 150);

    // A global file holding the dial-up password stays private when the position is written to it.
    Fixture g(QByteArray("[General]\nxinitwindow=120\n[RAS]\npassword=117084101\n"));
    const QString path = settings().GlobalIniPath;
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    g.main->show();
    g.main->close();
    QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                              | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QCOMPARE(IniFile(path).value(QStringLiteral("RAS"), QStringLiteral("password")), QStringLiteral("117084101"));
}

void TestMainWindow::splashUnlessNosplash()
{
    TempProfile p;
    QVERIFY(TFSplash::wanted(p.programDir()));
    p.write(QStringLiteral("program/nosplash"), {});
    QVERIFY(!TFSplash::wanted(p.programDir()));
    TFSplash splash;
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.size(), TFSplash::picture().size()); // the size of its picture
}

void TestMainWindow::loginMessages()
{
    Fixture f;
    WindowRegistry &reg = WindowRegistry::instance();
    const int main = settings().MainWindowHandle;
    // 1513 after a refused first login removes the profile made for it.
    QVERIFY(OpenUserProfile(QStringLiteral("anne"), [](const QString &) { return true; }).opened);
    QVERIFY(settings().NewProfile);
    const QString dir = settings().UserDir;
    QVERIFY(QFileInfo(dir).isDir());
    reg.send(main, WM::LoginFailed);
    QVERIFY(!QFileInfo(dir).exists());
    QVERIFY(!settings().NewProfile);
    // An existing profile stays.
    QDir().mkpath(f.profile.usersDir() + QStringLiteral("/bob"));
    QVERIFY(OpenUserProfile(QStringLiteral("bob"), {}).opened);
    reg.send(main, WM::LoginFailed);
    QVERIFY(QFileInfo(f.profile.usersDir() + QStringLiteral("/bob")).isDir());

    // 1501 opens the address book editor; 1502 asks the open picker to refresh.
    int books = 0;
    reg.registerFactory(QStringLiteral("TFAddressBook"), [&](const WindowArgs &) {
        ++books;
        return new QWidget;
    });
    reg.send(main, WM::AddressBookChanged);
    QCOMPARE(books, 1);
    QVERIFY(reg.single(QStringLiteral("TFAddressBook"))->isVisible());
    QCOMPARE(reg.send(main, WM::RefreshLists), qintptr(1)); // no picker open: nothing happens
}

void TestMainWindow::missingWindowsAreReported_data()
{
    QTest::addColumn<QString>("command");
    for (const char *c : {"MIOpenMailBox", "MIEditAddressbook", "MIEditSignature", "MIFinger", "MINslookup",
                          "MITime", "MIEcho", "MIWinsockInfo", "MIRASDial", "MISetupMain", "MISetupRAS", "MIAbout"})
        QTest::newRow(c) << QString::fromLatin1(c);
}

void TestMainWindow::missingWindowsAreReported()
{
    QFETCH(QString, command);
    Fixture f;
    f.main->EnableUserCommands();
    f.find<QAction>(command)->trigger();
    QCOMPARE(f.dialogs.messages(), QStringList{"This window is not available yet."});
}

void TestMainWindow::openOrFrontAndReadMessages()
{
    Fixture f;
    WindowRegistry &reg = WindowRegistry::instance();
    QMap<QString, int> made;
    QMap<QString, WindowArgs> lastArgs;
    for (const char *c : {"TFIndexFolder", "TFIndex", "TFIndexll", "TFIdximap", "TFSetup"}) {
        const QString cls = QString::fromLatin1(c);
        reg.registerFactory(cls, [&made, &lastArgs, cls](const WindowArgs &a) {
            ++made[cls];
            lastArgs[cls] = a;
            auto *w = new QWidget;
            w->resize(100, 60);
            return w;
        });
    }
    f.main->EnableUserCommands();
    f.find<QAction>(QStringLiteral("MIOpenMailBox"))->trigger();
    f.find<QAction>(QStringLiteral("MIOpenMailBox"))->trigger();
    QCOMPARE(made.value(QStringLiteral("TFIndexFolder")), 1);
    QWidget *folder = reg.single(QStringLiteral("TFIndexFolder"));
    QVERIFY(folder->isVisible());
    QVERIFY(folder->testAttribute(Qt::WA_DeleteOnClose));

    // Setup pages by item; the button opens page 0.
    f.find<QAction>(QStringLiteral("MISetupMain"))->trigger();
    QCOMPARE(lastArgs[QStringLiteral("TFSetup")].value(QStringLiteral("page")).toInt(), 3);
    reg.single(QStringLiteral("TFSetup"))->close();
    QTest::mouseClick(f.find<QToolButton>(QStringLiteral("BSetup")), Qt::LeftButton);
    QCOMPARE(lastArgs[QStringLiteral("TFSetup")].value(QStringLiteral("page")).toInt(), 0);

    // Read messages: not configured, then each way of getting mail; an open index only comes to the front.
    Settings &s = settings();
    s.LoggedIn = true;
    f.find<QAction>(QStringLiteral("MIReadMail"))->trigger();
    QCOMPARE(f.dialogs.messages(), QStringList{"You have to run setup first!"});
    s.MailHost = QStringLiteral("mail.test");
    s.GetMailWay = 7; // acts as 0
    f.main->MIReadMailClick();
    QWidget *index = reg.single(QStringLiteral("TFIndex"));
    index->showMinimized();
    f.main->MIReadMailClick();
    QCOMPARE(made.value(QStringLiteral("TFIndex")), 1);
    QVERIFY(!index->isMinimized()); // brought back to the front
    QCOMPARE(s.GetMailWay, 0);
    s.GetMailWay = 1;
    f.dialogs.answer(Dialogs::Answer::No);
    f.main->MIReadMailClick();
    QCOMPARE(made.value(QStringLiteral("TFIndexll")), 0);
    QCOMPARE(f.dialogs.questions().last(),
             QStringLiteral("You are going to retrieve all the mail in the server. Are you sure?"));
    f.dialogs.answer(Dialogs::Answer::Yes);
    f.main->MIReadMailClick();
    QCOMPARE(made.value(QStringLiteral("TFIndexll")), 1);
    s.MailClient = 1;
    f.main->MIReadMailClick();
    f.main->MIReadMailClick();
    QCOMPARE(made.value(QStringLiteral("TFIdximap")), 1);
    QCOMPARE(lastArgs[QStringLiteral("TFIdximap")].value(QStringLiteral("folder")).toString(), QStringLiteral("INBOX"));
    QCOMPARE(lastArgs[QStringLiteral("TFIdximap")].value(QStringLiteral("remoteDir")).toString(), s.IMAPRemoteDir);
}

void TestMainWindow::cascadeAndCloseAtMostFifty()
{
    Fixture f;
    f.main->show();
    QList<QPointer<QWidget>> windows;
    for (int i = 0; i < 52; ++i)
        windows << openTestWindow(i % 2 ? QStringLiteral("TFReading") : QStringLiteral("TFIndexFolder"));
    QPointer<QWidget> help = openTestWindow(QStringLiteral("TFHTMLHelp")); // not one of the listed classes
    help->move(300, 300);
    windows[51]->move(400, 400);
    f.main->MICascadeClick();
    QCOMPARE(f.main->pos(), QPoint(20, 20));
    for (int k = 1; k <= 50; ++k)
        QCOMPARE(windows[k - 1]->pos(), QPoint(20 + 20 * k, 20 + 20 * k));
    QCOMPARE(windows[51]->pos(), QPoint(400, 400));
    QCOMPARE(help->pos(), QPoint(300, 300));

    f.main->CloseSecondaryWindows();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int left = 0;
    for (const QPointer<QWidget> &w : windows)
        left += w ? 1 : 0;
    QCOMPARE(left, 2);
    QVERIFY(windows[50] && windows[51]);
    QVERIFY(help);
    delete help;
    qDeleteAll(windows);
}

void TestMainWindow::changeUserClosesWindowsFirst()
{
    Fixture f;
    QDir().mkpath(f.profile.usersDir() + QStringLiteral("/anne"));
    QDir().mkpath(f.profile.usersDir() + QStringLiteral("/bob"));
    Settings &s = settings();
    s.UserName = QStringLiteral("anne");
    s.Password = QStringLiteral("pw-anne");
    QVERIFY(OpenUserProfile(s.UserName, {}).opened);
    s.LoggedIn = true;
    f.main->EnableUserCommands();
    QPointer<QWidget> reader = openTestWindow(QStringLiteral("TFReading"));
    QPointer<QWidget> folder = openTestWindow(QStringLiteral("TFIndexFolder"));

    // Cancelled: nothing changes.
    f.main->setLoginRunner([] { return false; });
    f.main->MIChangeuserClick();
    QVERIFY(reader->isVisible());
    QCOMPARE(s.UserName, QStringLiteral("anne"));

    f.main->setLoginRunner([&] {
        s.UserName = QStringLiteral("bob");
        s.Password = QStringLiteral("pw-bob");
        return true;
    });
    f.main->MIChangeuserClick();
    QVERIFY(!reader || !reader->isVisible());
    QVERIFY(!folder || !folder->isVisible());
    QCOMPARE(s.UserDir, f.profile.usersDir() + QStringLiteral("/bob"));
    // bob is not verified yet.
    QVERIFY(!s.LoggedIn);
    QVERIFY(!f.enabled(QStringLiteral("MISendMail")));

    // A user who declines a new profile keeps the previous one.
    f.main->setLoginRunner([&] {
        s.UserName = QStringLiteral("carl");
        s.Password = QStringLiteral("pw-carl");
        return true;
    });
    f.dialogs.answer(Dialogs::Answer::Cancel);
    f.main->MIChangeuserClick();
    QCOMPARE(s.UserName, QStringLiteral("bob"));
    QCOMPARE(s.Password, QStringLiteral("pw-bob"));
    QVERIFY(!QFileInfo::exists(f.profile.usersDir() + QStringLiteral("/carl")));
}

void TestMainWindow::cancelledLoginUsesGlobalSettings()
{
    Fixture f(QByteArray("[mailserver]\nhost=global.test\n[timeserver]\nport=1037\n"));
    int asked = 0;
    f.main->setLoginRunner([&] {
        ++asked;
        settings().LoginCancelled = true;
        return false;
    });
    f.main->startUpLogin();
    QCOMPARE(asked, 1);
    QCOMPARE(settings().MailHost, QStringLiteral("global.test"));
    QCOMPARE(settings().TimePort, 1037);
    QVERIFY(!f.enabled(QStringLiteral("MISendMail")));
    QVERIFY(f.enabled(QStringLiteral("MIFinger")));

    // Without a dialog (the start-up check of scripts) nobody is asked.
    Fixture g;
    g.main->setLoginRunner([&] { return ++asked, false; });
    g.main->startUpLogin(false);
    QCOMPARE(asked, 1);
}

void TestMainWindow::autoconnect()
{
    Fixture f;
    QVERIFY(writeAutoconnect(QStringLiteral("anne"), QStringLiteral("secret42")));
    int asked = 0;
    f.main->setLoginRunner([&] { return ++asked, true; });
    f.dialogs.answer(Dialogs::Answer::Ok); // create the profile
    f.main->startUpLogin();
    QCOMPARE(asked, 0);
    QCOMPARE(settings().UserName, QStringLiteral("anne"));
    QCOMPARE(settings().Password, QStringLiteral("secret42"));
    QVERIFY(QFileInfo(f.profile.usersDir() + QStringLiteral("/anne")).isDir());
    // The default global settings name no mail server.
    QCOMPARE(f.dialogs.messages(), QStringList{"You have to run setup first!"});
}

void TestMainWindow::makeAutoconnectFile()
{
    Fixture f;
    settings().UserName = QStringLiteral("anne");
    settings().Password = QStringLiteral("secret42");
    const QString path = settings().AutoconnIniPath;
    f.main->MIAutoconnectClick(); // no answer: No
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(f.dialogs.questions(),
             QStringList{QString::fromUtf8("¡Warning! This case is only for private computers. Ondrel will show your "
                                           "mail without user/password entries. Do yo want to continue?")});
    QCOMPARE(f.dialogs.questionKinds.first(), Dialogs::Kind::Warning);
    f.dialogs.answer(Dialogs::Answer::Yes);
    f.main->MIAutoconnectClick();
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    QString user, password;
    QVERIFY(readAutoconnect(&user, &password));
    QCOMPARE(user, QStringLiteral("anne"));
    QCOMPARE(password, QStringLiteral("secret42"));
    QVERIFY(!IniFile(path).value(QStringLiteral("autoconn"), QStringLiteral("password")).contains(QStringLiteral("secret42")));
}

void TestMainWindow::passwordCheckAfterLogin_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("accepted") << true;
    QTest::newRow("refused") << false;
}

void TestMainWindow::passwordCheckAfterLogin()
{
    QFETCH(bool, right);
    FakeServer server(right ? QStringList{"S: +OK ready", "C: user tester", "S: +OK", "C: pass secret42",
                                          "S: +OK Logged in.", "C: stat", "S: +OK 3 900", "C: quit", "S: +OK bye", "X"}
                            : QStringList{"S: +OK ready", "C: user tester", "S: +OK", "C: pass secret42",
                                          "S: -ERR [AUTH] Authentication failed.", "X"});
    Fixture f(serverIni(server.port(), 0, false));
    f.main->setLoginRunner([] {
        settings().UserName = QStringLiteral("tester");
        settings().Password = QStringLiteral("secret42");
        return true;
    });
    f.dialogs.answer(Dialogs::Answer::Ok); // create the profile
    f.main->startUpLogin();
    const QString dir = f.profile.usersDir() + QStringLiteral("/tester");
    QVERIFY2(QFileInfo(dir).isDir(), qPrintable(f.dialogs.shown.join(u'|')));
    QVERIFY(f.main->passwordCheck());
    CheckPassword *check = f.main->passwordCheck();
    QTRY_VERIFY_WITH_TIMEOUT(check->isEnded(), 5000);
    QCOMPARE(f.dialogs.messages(), QStringList{right ? "Messages in server: 3" : "Invalid password!"});
    QCOMPARE(settings().LoggedIn, right);
    for (const QString &n : userCommands)
        QVERIFY2(f.enabled(n) == right, qPrintable(n));
    // A profile made for a refused login goes again.
    QCOMPARE(QFileInfo(dir).isDir(), right);
}

// The subscription tells the window it was sent; the window shows the text.
void TestMainWindow::subscribeReportsSent()
{
    Fixture f;
    Settings &s = settings();
    s.SmtpHost = QStringLiteral("smtp.test");
    s.SmtpPort = 25;
    s.UserName = QStringLiteral("tester");
    s.MailHost = QStringLiteral("mail.test");
    FakeSocket *socket = nullptr;
    f.main->setSocketFactory([&socket] {
        socket = new FakeSocket;
        socket->autoConnect = false;
        return socket;
    });
    f.main->MISubscribeOndrelClick();
    QVERIFY(socket);
    socket->connectNow();
    socket->serverSends("220 smtp.test\r\n250 hello\r\n250 ok\r\n250 ok\r\n354 go ahead\r\n250 queued\r\n221 bye\r\n");
    QCOMPARE(f.dialogs.messages(), QStringList{"Message sent successfully."});
}

// Opening a profile from the window: the creation question and the profile's texts are the window's.
void TestMainWindow::profileMessagesShown()
{
    Fixture f;
    int logins = 0;
    f.main->setLoginRunner([&] {
        ++logins;
        settings().UserName = QStringLiteral("a=b");
        return true;
    });
    f.main->startUpLogin();
    QCOMPARE(logins, 1);
    QCOMPARE(f.dialogs.messages(), QStringList{"Invalid user name!"});

    f.dialogs.clear();
    f.main->setLoginRunner([] {
        settings().UserName = QStringLiteral("carol");
        return true;
    });
    f.dialogs.answer(Dialogs::Answer::Cancel);
    f.main->startUpLogin();
    QCOMPARE(f.dialogs.questions(), QStringList{"carol has not user directory. Do you want to create a new one?"});
    QVERIFY(!QFileInfo::exists(f.profile.usersDir() + QStringLiteral("/carol")));
}

void TestMainWindow::dialUpAtStart_data()
{
    QTest::addColumn<int>("useRas");
    QTest::addColumn<QString>("window");   // "none": no dial-up window; else its rasAvailable
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("dialEnabled");
    QTest::newRow("dial-up not wanted") << 0 << "true" << false << "" << true;
    QTest::newRow("dial-up window present") << 1 << "true" << true << "" << true;
    QTest::newRow("no connection manager") << 1 << "false" << true << "" << false;
    QTest::newRow("no dial-up window") << 1 << "none" << false << "No RAS dll on your system!" << false;
}

// At start the dial-up window is shown when useras is 1; when it finds no connection manager the
// dial command is disabled.
void TestMainWindow::dialUpAtStart()
{
    QFETCH(int, useRas);
    QFETCH(QString, window);
    QFETCH(bool, shown);
    QFETCH(QString, message);
    QFETCH(bool, dialEnabled);
    Fixture f("[RAS]\nuseras=" + QByteArray::number(useRas) + "\n");
    QPointer<DialWindow> ras;
    if (window != u"none")
        WindowRegistry::instance().registerFactory(QStringLiteral("TFRAS"), [&](const WindowArgs &) -> QWidget * {
            ras = new DialWindow;
            ras->setProperty("rasAvailable", window == u"true");
            return ras;
        });
    f.main->setLoginRunner([] { return false; });
    f.main->startUpLogin();
    QCOMPARE(bool(ras) && ras->isVisible(), shown);
    if (shown)
        QCOMPARE(ras->property("GlobalIniPath").toString(), settings().GlobalIniPath);
    QCOMPARE(f.dialogs.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.enabled(QStringLiteral("MIRASDial")), dialEnabled);
    delete ras;
}

// "RAS Dial/Hangup" while the program's connection is up hangs up instead of dialling.
void TestMainWindow::dialHangsUpWhenConnected()
{
    Fixture f;
    DialWindow *ras = new DialWindow;
    std::unique_ptr<QWidget> owner(ras);
    WindowRegistry::instance().add(ras, QStringLiteral("TFRAS"), nullptr);
    WindowRegistry::instance().registerFactory(QStringLiteral("TFRAS"), [ras](const WindowArgs &) { return ras; });
    settings().RasConnected = true;
    f.find<QAction>(QStringLiteral("MIRASDial"))->trigger();
    QCOMPARE(ras->hangUps, 1);
    QVERIFY(!ras->isVisible());
    settings().RasConnected = false;
    f.find<QAction>(QStringLiteral("MIRASDial"))->trigger();
    QCOMPARE(ras->hangUps, 1);
    QVERIFY(ras->isVisible());
}

ONDREL_TEST_CLASS(TestMainWindow)

#include "tst_mainwindow.moc"
