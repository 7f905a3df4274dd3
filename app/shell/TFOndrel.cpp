#include "shell/TFOndrel.h"
#include "core/login/CheckPassword.h"
#include "core/conversation/ShowFailure.h"
#include "core/config/ConfigFiles.h"
#include "core/config/Profile.h"
#include "core/config/Settings.h"
#include "core/login/SubscribeList.h"
#include "shell/TFHTMLHelp.h"
#include "shell/TFPause.h"
#include "shell/TPasswordDlg.h"
#include "shell/ToolIcons.h"

#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "platform/IniFile.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>

#include <optional>

namespace ondrel {

namespace {
constexpr int MaxCollected = 50;
const QString General = QStringLiteral("General");

QString tr_(int n) { return Strings::text(n); }

void centre(QWidget *w)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = w->frameGeometry().size().isValid() ? w->frameGeometry().size() : w->sizeHint();
    w->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void bringToFront(QWidget *w)
{
    if (w->isMinimized())
        w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
}

// Calls slot (a signature such as "selectPage(int)") on w when its class has it.
bool invokeIfPresent(QWidget *w, const char *signature, const char *name, QGenericArgument arg = QGenericArgument())
{
    if (!w || w->metaObject()->indexOfMethod(signature) < 0)
        return false;
    return QMetaObject::invokeMethod(w, name, Qt::DirectConnection, arg);
}

void notAvailable() { showMessage(tr_(Str::WindowNotAvailable)); }

// What reading the settings found wrong with the temporary folder, once.
void showTmpDirectoryNotice()
{
    if (const QString notice = TakeTmpDirectoryNotice(); !notice.isEmpty())
        showMessage(notice);
}

// The first window of a class that is still on the screen (a closed one may linger until deleted).
QWidget *openWindow(const QString &className)
{
    WindowRegistry &reg = WindowRegistry::instance();
    for (int h : reg.windowsOfClass(className))
        if (QWidget *w = reg.window(h); w && w->isVisible())
            return w;
    return nullptr;
}

// Creates a window through its factory and makes sure it is listed under its class.
QWidget *createWindow(const QString &className, const WindowArgs &args)
{
    WindowRegistry &reg = WindowRegistry::instance();
    QWidget *w = reg.create(className, args);
    if (w && reg.handleOf(w) == 0)
        reg.add(w, className, nullptr);
    return w;
}
} // namespace

TFOndrel::TFOndrel(QWidget *parent) : QMainWindow(parent)
{
    Settings &s = settings();
    setObjectName(QStringLiteral("TFOndrel"));
    setWindowTitle(tr_(Str::ApplicationTitle));
    s.ImapIndexHandle = 0;
    s.RasEntries.clear();

    buildMenus();
    buildToolBar();
    MDebug->setVisible(false);
    s.MailerName = QStringLiteral("Ondrel for Linux V4.0.0");

    WindowRegistry &reg = WindowRegistry::instance();
    m_handle = reg.add(this, QStringLiteral("TFOndrel"), this);
    s.MainWindowHandle = m_handle;
    s.UserName.clear();
    s.LoggedIn = false;
    if (!reg.hasFactory(QStringLiteral("TFHTMLHelp")))
        reg.registerFactory(QStringLiteral("TFHTMLHelp"), [](const WindowArgs &) { return new TFHTMLHelp; });

    m_pause = new TFPause(this);
    reg.add(m_pause, QStringLiteral("TFPause"), nullptr);

    const IniFile global(s.GlobalIniPath);
    m_extendedTools = global.intValue(General, QStringLiteral("extendedtools"), 1);
    const bool tools = m_extendedTools == 1;
    MITools->menuAction()->setVisible(tools);
    MINetNews->setVisible(tools);
    BNetNews->setVisible(tools);
    move(global.intValue(General, QStringLiteral("xinitwindow"), 50),
         global.intValue(General, QStringLiteral("yinitwindow"), 50));

    if (!s.IniOverridePath.isEmpty()) {
        MISetup->setEnabled(false);
        MISetup->menuAction()->setEnabled(false);
        BSetup->setVisible(false);
    }
    DisableUserCommands();
    m_socketFactory = [] { return new TcpClientSocket; };
    // Wide enough for the whole menu bar, no taller than the tool bar needs.
    adjustSize();
    resize(qMax(width(), menuBar()->sizeHint().width() + 8), sizeHint().height());
}

TFOndrel::~TFOndrel()
{
    if (settings().MainWindowHandle == m_handle)
        settings().MainWindowHandle = 0;
}

QAction *TFOndrel::item(QMenu *menu, const char *name, const QString &caption, void (TFOndrel::*handler)())
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    if (menu)
        menu->addAction(a);
    else
        menuBar()->addAction(a);
    return a;
}

void TFOndrel::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto menu = [this, bar](const char *name, int caption) {
        QMenu *m = new QMenu(tr_(caption), this);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
        bar->addMenu(m);
        return m;
    };
    MIMail = menu("MIMail", 61);
    MIReadMail = item(MIMail, "MIReadMail", tr_(67), &TFOndrel::MIReadMailClick);
    MISendMail = item(MIMail, "MISendMail", tr_(68), &TFOndrel::MISendMailClick);
    MIOpenMailBox = item(MIMail, "MIOpenMailBox", tr_(69), &TFOndrel::MIOpenMailBoxClick);
    MIEditAddressbook = item(MIMail, "MIEditAddressbook", tr_(70), &TFOndrel::MIEditAddressbookClick);
    MIEditSignature = item(MIMail, "MIEditSignature", tr_(71), &TFOndrel::MIEditSignatureClick);
    MIChangeuser = item(MIMail, "MIChangeuser", tr_(72), &TFOndrel::MIChangeuserClick);
    MIChangepassword1 = item(MIMail, "MIChangepassword1", tr_(73), &TFOndrel::MIChangepassword1Click);
    MIChangeforwards = item(MIMail, "MIChangeforwards", tr_(74), &TFOndrel::MIChangeforwardsClick);
    MIPause = item(MIMail, "MIPause", tr_(313), &TFOndrel::MIPauseClick);
    MIMail->addSeparator();
    MIExit = item(MIMail, "MIExit", tr_(75), &TFOndrel::MIExitClick);
    MIExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    MIMailShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    MIMailShortcut->setObjectName(QStringLiteral("MIMailShortcut"));
    connect(MIMailShortcut, &QShortcut::activated, this, [this] {
        menuBar()->setActiveAction(MIMail->menuAction());
    });

    MINetNews = item(nullptr, "MINetNews", tr_(62), &TFOndrel::MINetNewsClick);

    MITools = menu("MITools", 63);
    MIFinger = item(MITools, "MIFinger", tr_(76), &TFOndrel::MIFingerClick);
    MINslookup = item(MITools, "MINslookup", tr_(77), &TFOndrel::MINslookupClick);
    MITime = item(MITools, "MITime", tr_(78), &TFOndrel::MITimeClick);
    MIEcho = item(MITools, "MIEcho", tr_(79), &TFOndrel::MIEchoClick);
    MITools->addSeparator();
    MIWinsockInfo = item(MITools, "MIWinsockInfo", tr_(440), &TFOndrel::MIWinsockInfoClick);
    MIRASDial = item(MITools, "MIRASDial", tr_(Str::RasDialHangup), &TFOndrel::MIRASDialClick);
    MITools->addSeparator();
    MIAutoconnect = item(MITools, "MIAutoconnect", tr_(438), &TFOndrel::MIAutoconnectClick);

    MISetup = menu("MISetup", 64);
    struct SetupItem {
        QAction **member;
        const char *name;
        int caption;
        int page;
    };
    const SetupItem setupItems[] = {
        {&MISetupMain, "MISetupMain", 130, 3},          {&MISetupMailServer, "MISetupMailServer", 131, 0},
        {&MISetupSMTPServer, "MISetupSMTPServer", 132, 1}, {&MISetupOtherServers, "MISetupOtherServers", 127, 2},
        {&MISetupMIMEOptions, "MISetupMIMEOptions", 128, 4}, {&MISetupMisc, "MISetupMisc", 129, 5},
        {&MISetupHeaders, "MISetupHeaders", 432, 6},      {&MISetupRAS, "MISetupRAS", Str::SetupRas, 7},
    };
    for (const SetupItem &si : setupItems) {
        auto *a = new QAction(tr_(si.caption), this);
        a->setObjectName(QString::fromLatin1(si.name));
        a->setData(si.page);
        const int page = si.page;
        connect(a, &QAction::triggered, this, [this, page] { setupClick(page); });
        MISetup->addAction(a);
        *si.member = a;
    }

    MIWindow = menu("MIWindow", 65);
    MICascade = item(MIWindow, "MICascade", tr_(80), &TFOndrel::MICascadeClick);
    MICascade->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));

    MIHelp = menu("MIHelp", 66);
    MMainHelp = item(MIHelp, "MMainHelp", tr_(130), &TFOndrel::MMainHelpClick);
    MIAbout = item(MIHelp, "MIAbout", tr_(81), &TFOndrel::MIAboutClick);
    MISubscribeOndrel = item(MIHelp, "MISubscribeOndrel", tr_(436), &TFOndrel::MISubscribeOndrelClick);

    MDebug = item(nullptr, "MDebug", tr_(Str::DebugMenu), &TFOndrel::MDebugClick);
}

QToolButton *TFOndrel::button(const char *name, int hint, void (TFOndrel::*handler)())
{
    auto *b = new QToolButton(centralWidget());
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(25, 25);
    b->setIconSize(QSize(20, 20));
    b->setIcon(toolIcon(b->objectName()));
    b->setAutoRaise(true);
    if (hint >= 0) {
        b->setToolTip(tr_(hint));
        b->setStatusTip(tr_(hint));
    }
    if (handler)
        connect(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    centralWidget()->layout()->addWidget(b);
    return b;
}

void TFOndrel::buildToolBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(2);
    setCentralWidget(bar);
    BReadMessages = button("BReadMessages", 51, &TFOndrel::MIReadMailClick);
    BComposeMessage = button("BComposeMessage", 52, &TFOndrel::MISendMailClick);
    BOpenMailbox = button("BOpenMailbox", 53, &TFOndrel::MIOpenMailBoxClick);
    BOpenAddressBook = button("BOpenAddressBook", 54, &TFOndrel::MIEditAddressbookClick);
    BOpenSignature = button("BOpenSignature", 55, &TFOndrel::MIEditSignatureClick);
    BNetNews = button("BNetNews", 56, &TFOndrel::MINetNewsClick);
    BChangePassword = button("BChangePassword", 57, &TFOndrel::MIChangepassword1Click);
    BForward = button("BForward", 58, &TFOndrel::MIChangeforwardsClick);
    BSetup = button("BSetup", 170, nullptr);
    connect(BSetup, &QToolButton::clicked, this, [this] { setupClick(0); });

    // The hidden credit: a one-pixel button reached by its accelerator.
    BSecret = new QPushButton(QStringLiteral("&}"), bar);
    BSecret->setObjectName(QStringLiteral("BSecret"));
    BSecret->setFixedSize(1, 1);
    BSecret->setFocusPolicy(Qt::NoFocus);
    BSecret->setFlat(true);
    connect(BSecret, &QPushButton::clicked, this, &TFOndrel::BSecretClick);
    layout->addWidget(BSecret);

    BExit = button("BExit", 209, &TFOndrel::MIExitClick);
    layout->addStretch();
}

QList<QObject *> TFOndrel::userCommands() const
{
    return {MIChangepassword1, MISendMail,      MIOpenMailBox,   MIEditAddressbook, MIEditSignature,
            MIChangeforwards,  MIPause,         MISubscribeOndrel, MIAutoconnect,   BChangePassword,
            BForward,          BOpenMailbox,    BComposeMessage, BOpenAddressBook,  BOpenSignature};
}

void TFOndrel::setUserCommands(bool on)
{
    for (QObject *o : userCommands()) {
        if (auto *a = qobject_cast<QAction *>(o))
            a->setEnabled(on);
        else if (auto *w = qobject_cast<QWidget *>(o))
            w->setEnabled(on);
    }
    // The news window's posting follows the login too.
    WindowRegistry &reg = WindowRegistry::instance();
    for (int h : reg.windowsOfClass(QStringLiteral("TFNetNews")))
        reg.send(h, on ? WM::LoginOk : WM::LoginFailed);
}

void TFOndrel::EnableUserCommands() { setUserCommands(true); }
void TFOndrel::DisableUserCommands() { setUserCommands(false); }

const QStringList &TFOndrel::secondaryClasses()
{
    static const QStringList classes{
        QStringLiteral("TFFinger"),     QStringLiteral("TFIndex"),       QStringLiteral("TFIndexNN"),
        QStringLiteral("TFIndexll"),    QStringLiteral("TFWriting"),     QStringLiteral("TFNSLookup"),
        QStringLiteral("TFTimeServer"), QStringLiteral("TFIndexFolder"), QStringLiteral("TFSetup"),
        QStringLiteral("TFPoppass"),    QStringLiteral("TFAddressBook"), QStringLiteral("TFEditSgn"),
        QStringLiteral("TFForw"),       QStringLiteral("TFEcho"),        QStringLiteral("TFNetNews"),
        QStringLiteral("TFReading"),    QStringLiteral("TFIdximap")};
    return classes;
}

QList<QWidget *> TFOndrel::secondaryWindows() const
{
    QList<QWidget *> out;
    const WindowRegistry &reg = WindowRegistry::instance();
    for (int h : reg.windowsOfClass()) {
        if (h == m_handle || !secondaryClasses().contains(reg.className(h)))
            continue;
        QWidget *w = reg.window(h);
        if (!w || !w->isVisible())
            continue;
        out << w;
        if (out.size() == MaxCollected)
            break;
    }
    return out;
}

void TFOndrel::CloseSecondaryWindows()
{
    for (QWidget *w : secondaryWindows()) {
        QPointer<QWidget> guard(w);
        const bool deletes = w->testAttribute(Qt::WA_DeleteOnClose);
        if (w->close() && guard && !deletes)
            w->deleteLater(); // a secondary window is released when it closes
    }
}

QWidget *TFOndrel::openOrFront(const QString &className, bool hourglass, const WindowArgs &args)
{
    if (QWidget *w = openWindow(className)) {
        bringToFront(w);
        return w;
    }
    if (!WindowRegistry::instance().hasFactory(className)) {
        notAvailable();
        return nullptr;
    }
    std::optional<Hourglass> busy;
    if (hourglass)
        busy.emplace();
    QWidget *w = createWindow(className, args);
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!w->testAttribute(Qt::WA_Resized)) // a window that chose its own size keeps it
        w->adjustSize();
    centre(w);
    w->show();
    return w;
}

QWidget *TFOndrel::showModal(const QString &className, const WindowArgs &args, bool release)
{
    QWidget *w = WindowRegistry::instance().single(className);
    if (!w) {
        if (!WindowRegistry::instance().hasFactory(className)) {
            notAvailable();
            return nullptr;
        }
        w = createWindow(className, args);
        if (!w)
            return nullptr;
    }
    for (auto it = args.begin(); it != args.end(); ++it)
        w->setProperty(it.key().toLatin1().constData(), it.value());
    centre(w);
    QPointer<QWidget> guard(w);
    if (auto *d = qobject_cast<QDialog *>(w))
        d->exec();
    else
        w->show();
    if (release && guard)
        w->deleteLater();
    return guard.data();
}

bool TFOndrel::runLogin()
{
    settings().LoginCancelled = false;
    if (m_loginRunner)
        return m_loginRunner() && !settings().LoginCancelled;
    return TPasswordDlg::run(this);
}

void TFOndrel::dialUpAtStart()
{
    Settings &s = settings();
    s.RasConnected = false;
    const IniFile global(s.GlobalIniPath);
    if (global.intValue(QStringLiteral("RAS"), QStringLiteral("useras"), 0) != 1)
        return;
    if (!WindowRegistry::instance().hasFactory(QStringLiteral("TFRAS"))) {
        showMessage(tr_(Str::NoRasLibrary));
        MIRASDial->setEnabled(false);
        return;
    }
    // The dial-up window lists the phone-book entries and reports when there is none, or when the
    // machine has no connection manager; then the menu's dial command goes too.
    QWidget *ras = showModal(QStringLiteral("TFRAS"),
                             {{QStringLiteral("GlobalIniPath"), s.GlobalIniPath}, {QStringLiteral("atStartUp"), true}},
                             false);
    if (ras && ras->property("rasAvailable").isValid() && !ras->property("rasAvailable").toBool())
        MIRASDial->setEnabled(false);
}

bool TFOndrel::setupNeeded(const QString &host, int port)
{
    if (!ServerNotConfigured(host, port))
        return false;
    showMessage(tr_(Str::RunSetupFirst));
    return true;
}

bool TFOndrel::openProfile(const QString &userName)
{
    const ProfileResult r = OpenUserProfile(userName, [](const QString &question) {
        return confirmOkCancel(Dialogs::Kind::Information, tr_(Str::ApplicationTitle), question);
    });
    for (const QString &m : r.messages)
        showMessage(m);
    return r.opened;
}

void TFOndrel::startUpLogin(bool allowDialog)
{
    Settings &s = settings();
    dialUpAtStart();
    QString user, password;
    if (readAutoconnect(&user, &password)) {
        s.UserName = user;
        s.Password = password;
        if (openProfile(s.UserName))
            StartAfterLogin();
        return;
    }
    if (!allowDialog || !runLogin()) {
        DisableUserCommands();
        ReadSettings(s.GlobalIniPath);
        showTmpDirectoryNotice();
        return;
    }
    if (openProfile(s.UserName))
        StartAfterLogin();
}

void TFOndrel::openIndexWindow()
{
    Settings &s = settings();
    if (s.GetMailWay > 2)
        s.GetMailWay = 0;
    if (s.MailClient != 0) {
        openOrFront(QStringLiteral("TFIdximap"), true,
                    {{QStringLiteral("remoteDir"), s.IMAPRemoteDir}, {QStringLiteral("folder"), QStringLiteral("INBOX")}});
        return;
    }
    if (s.GetMailWay == 0) {
        openOrFront(QStringLiteral("TFIndex"), true);
        return;
    }
    if (s.ConfirmRetrieveAll
        && !confirmYesNo(Dialogs::Kind::Warning, tr_(Str::ProgramName), tr_(Str::ConfirmRetrieveAll)))
        return;
    openOrFront(QStringLiteral("TFIndexll"), true);
}

void TFOndrel::StartAfterLogin()
{
    showTmpDirectoryNotice();
    Settings &s = settings();
    if (setupNeeded(s.MailHost, s.MailPort))
        return;
    if (s.ReadMailInStartup)
        openIndexWindow();
    else
        CheckPasswordNow();
}

void TFOndrel::CheckPasswordNow()
{
    if (m_check)
        m_check->deleteLater();
    m_check = new CheckPassword(m_socketFactory(), this);
    connect(m_check, &Conversation::failed, this, [this](const Failure &failure) {
        if (showFailure(failure)) // a certificate the user now trusts: check again
            QTimer::singleShot(0, this, &TFOndrel::CheckPasswordNow);
    });
    connect(m_check, &CheckPassword::accepted, this, [this] {
        EnableUserCommands();
        // The count only when the server told it (a refused select still logs the user in).
        if (const QString text = m_check->countText(); !text.isEmpty())
            showMessage(text);
    });
    connect(m_check, &CheckPassword::refused, this, [this] {
        DisableUserCommands();
        windowMessage(WindowMessage{WM::LoginFailed, 0, 0, {}}); // a profile made for this login goes again
    });
    m_check->start();
}

qintptr TFOndrel::windowMessage(const WindowMessage &msg)
{
    switch (msg.message) {
    case WM::LoginOk:
        EnableUserCommands();
        return 1;
    case WM::LoginFailed:
        if (settings().NewProfile)
            DeleteNewProfile();
        return 1;
    case WM::AddressBookChanged:
        MIEditAddressbookClick();
        return 1;
    case WM::RefreshLists:
        // The address picker reloads its books, selection and aliases from settings().
        invokeIfPresent(openWindow(QStringLiteral("TFAddresses")), "refreshLists()", "refreshLists");
        return 1;
    default:
        return 0;
    }
}

// --- commands

void TFOndrel::MIReadMailClick()
{
    Settings &s = settings();
    if (setupNeeded(s.MailHost, s.MailPort))
        return;
    if (s.GetMailWay > 2)
        s.GetMailWay = 0;
    QString cls = QStringLiteral("TFIdximap");
    if (s.MailClient == 0) {
        cls = s.GetMailWay == 0 ? QStringLiteral("TFIndex") : QStringLiteral("TFIndexll");
        if (!s.UserDir.isEmpty())
            ListFiles(s.UserDir, QStringLiteral(".mbx"), s.MailboxNames);
    }
    if (QWidget *w = openWindow(cls)) {
        bringToFront(w);
        return;
    }
    if (!s.LoggedIn) {
        if (!runLogin() || !openProfile(s.UserName))
            return;
        showTmpDirectoryNotice();
    }
    openIndexWindow();
    if (s.LoggedIn)
        EnableUserCommands();
    else
        DisableUserCommands();
}

void TFOndrel::MISendMailClick()
{
    Settings &s = settings();
    if (setupNeeded(s.SmtpHost, s.SmtpPort))
        return;
    bool continuePostponed = false;
    if (!s.PostponedPath.isEmpty() && QFileInfo(s.PostponedPath).isFile())
        continuePostponed = confirmYesNo(Dialogs::Kind::Information, tr_(Str::ProgramName), tr_(Str::ContinuePostponed));
    if (!WindowRegistry::instance().hasFactory(QStringLiteral("TFWriting"))) {
        notAvailable();
        return;
    }
    // The composing window takes the first postponed message itself when asked to continue.
    QWidget *w = createWindow(QStringLiteral("TFWriting"),
                              {{QStringLiteral("continuePostponed"), continuePostponed},
                               {QStringLiteral("caption"), tr_(207)}});
    if (!w)
        return;
    w->setAttribute(Qt::WA_DeleteOnClose);
    centre(w);
    w->show();
}

void TFOndrel::MIOpenMailBoxClick() { openOrFront(QStringLiteral("TFIndexFolder"), true); }
void TFOndrel::MIEditAddressbookClick() { openOrFront(QStringLiteral("TFAddressBook"), true); }
void TFOndrel::MIEditSignatureClick() { openOrFront(QStringLiteral("TFEditSgn"), false); }

void TFOndrel::MIChangeuserClick()
{
    Settings &s = settings();
    const QString previousUser = s.UserName;
    const QString previousPassword = s.Password;
    if (!runLogin())
        return;
    CloseSecondaryWindows();
    if (!openProfile(s.UserName)) {
        // The previous profile stays open: so do its user and password.
        s.UserName = previousUser;
        s.Password = previousPassword;
        return;
    }
    // The new user is not verified until the server accepts the password.
    s.LoggedIn = false;
    DisableUserCommands();
    StartAfterLogin();
}

void TFOndrel::MIChangepassword1Click()
{
    const Settings &s = settings();
    if (!setupNeeded(s.PasswordHost, s.PasswordPort))
        openOrFront(QStringLiteral("TFPoppass"), false);
}

void TFOndrel::MIChangeforwardsClick()
{
    const Settings &s = settings();
    if (!setupNeeded(s.ForwardHost, s.ForwardPort))
        openOrFront(QStringLiteral("TFForw"), true);
}

void TFOndrel::MIPauseClick() { m_pause->pause(); }

void TFOndrel::MIExitClick()
{
    CloseSecondaryWindows();
    close();
}

void TFOndrel::MINetNewsClick()
{
    const Settings &s = settings();
    if (!setupNeeded(s.NewsHost, s.NewsPort))
        openOrFront(QStringLiteral("TFNetNews"), true);
}

void TFOndrel::MIFingerClick() { openOrFront(QStringLiteral("TFFinger"), false); }
void TFOndrel::MINslookupClick() { openOrFront(QStringLiteral("TFNSLookup"), true); }
void TFOndrel::MITimeClick() { openOrFront(QStringLiteral("TFTimeServer"), true); }
void TFOndrel::MIEchoClick() { openOrFront(QStringLiteral("TFEcho"), false); }
void TFOndrel::MIWinsockInfoClick() { showModal(QStringLiteral("TFWInsockInfo"), {}, false); }

void TFOndrel::MIRASDialClick()
{
    Settings &s = settings();
    if (s.RasConnected) {
        QWidget *ras = WindowRegistry::instance().single(QStringLiteral("TFRAS"));
        if (!ras)
            ras = createWindow(QStringLiteral("TFRAS"), {{QStringLiteral("GlobalIniPath"), s.GlobalIniPath}});
        if (!invokeIfPresent(ras, "hangUp()", "hangUp"))
            notAvailable();
        return;
    }
    showModal(QStringLiteral("TFRAS"), {{QStringLiteral("GlobalIniPath"), s.GlobalIniPath}}, false);
}

void TFOndrel::MIAutoconnectClick()
{
    const Settings &s = settings();
    if (!confirmYesNo(Dialogs::Kind::Warning, tr_(Str::ProgramName), tr_(439)))
        return;
    if (!writeAutoconnect(s.UserName, s.Password))
        showMessage(tr_(Str::ErrorWriting));
}

void TFOndrel::setupClick(int page)
{
    const bool existed = openWindow(QStringLiteral("TFSetup")) != nullptr;
    QWidget *w = openOrFront(QStringLiteral("TFSetup"), false, {{QStringLiteral("page"), page}});
    if (w && existed)
        invokeIfPresent(w, "selectPage(int)", "selectPage", Q_ARG(int, page));
}

void TFOndrel::MICascadeClick()
{
    move(20, 20);
    int k = 0;
    for (QWidget *w : secondaryWindows()) {
        ++k;
        w->move(20 + 20 * k, 20 + 20 * k);
    }
}

void TFOndrel::MMainHelpClick() { openOrFront(QStringLiteral("TFHTMLHelp"), false); }
void TFOndrel::MIAboutClick() { showModal(QStringLiteral("TAboutBoxDlg"), {}, true); }

void TFOndrel::MISubscribeOndrelClick()
{
    const Settings &s = settings();
    if (setupNeeded(s.SmtpHost, s.SmtpPort))
        return;
    if (m_subscribe)
        m_subscribe->deleteLater();
    m_subscribe = new SubscribeList(m_socketFactory(), this);
    connect(m_subscribe, &Conversation::failed, this, [this](const Failure &failure) {
        if (showFailure(failure)) // a certificate the user now trusts: send again
            QTimer::singleShot(0, this, &TFOndrel::MISubscribeOndrelClick);
    });
    connect(m_subscribe, &Conversation::finished, this, [] { showMessage(SubscribeList::sentText()); });
    m_subscribe->start();
}

void TFOndrel::BSecretClick() { showInformation(tr_(Str::ProgramName), tr_(Str::AuthorCredit)); }

// --- life cycle

void TFOndrel::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (settings().LoggedIn)
            EnableUserCommands();
        else
            DisableUserCommands();
    }
}

void TFOndrel::formClose()
{
    if (m_closed)
        return;
    m_closed = true;
    Settings &s = settings();
    if (s.RasConnected)
        invokeIfPresent(WindowRegistry::instance().single(QStringLiteral("TFRAS")), "hangUp()", "hangUp");
    s.MimeTypes.clear();
    s.MimeExtensions.clear();
    s.MimeLaunchers.clear();
    s.BinaryCoders.clear();
    s.RasEntries.clear();
    s.MailboxNames.clear();
    s.AddressBookNames.clear();
    s.SignatureNames.clear();
    s.UserIni.reset();
    s.UsersIni.reset();
    if (!s.GlobalIniPath.isEmpty()) {
        IniFile global(s.GlobalIniPath);
        global.setInt(General, QStringLiteral("xinitwindow"), pos().x());
        global.setInt(General, QStringLiteral("yinitwindow"), pos().y());
        global.save();
    }
    emit closed();
}

void TFOndrel::closeEvent(QCloseEvent *event)
{
    CloseSecondaryWindows();
    formClose();
    event->accept();
}

} // namespace ondrel
