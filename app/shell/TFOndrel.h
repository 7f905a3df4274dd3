#pragma once
// The main window: the menus and tool bar that open every other window, the
// enabled state of the commands that need a logged-in user, the start-up
// login, the password check and the mailing-list subscription.

#include "platform/windows/WindowRegistry.h"
#include "core/login/CheckPassword.h"
#include "core/login/SubscribeList.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QShortcut;
class QToolButton;

namespace ondrel {

class ClientSocket;
class TFPause;

class TFOndrel : public QMainWindow, public MessageReceiver {
    Q_OBJECT
public:
    // Builds the window from settings() as initialiseStartUp left them (FormCreate).
    explicit TFOndrel(QWidget *parent = nullptr);
    ~TFOndrel() override;

    // The start-up login (FormShow): dial-up, the autoconnect file or the login dialog.
    // Without allowDialog no login dialog is shown (the start-up check of scripts).
    void startUpLogin(bool allowDialog = true);

    void EnableUserCommands();
    void DisableUserCommands();
    // Closes the open secondary windows of the listed classes (at most 50).
    void CloseSecondaryWindows();
    // The open secondary windows of the listed classes in window order, at most 50.
    QList<QWidget *> secondaryWindows() const;
    // The classes CloseSecondaryWindows and Cascade act on.
    static const QStringList &secondaryClasses();

    // Opens the index window as after a login, or checks the password.
    void StartAfterLogin();
    // Starts the password check against the mail server.
    void CheckPasswordNow();

    // Shows the login dialog; returns false when it was cancelled. Replaceable in tests.
    void setLoginRunner(std::function<bool()> runner) { m_loginRunner = std::move(runner); }
    // Makes the sockets of the password check and the subscription. Replaceable in tests.
    void setSocketFactory(std::function<ClientSocket *()> factory) { m_socketFactory = std::move(factory); }

    // OpenOrFront: brings the open window of the class to the front or creates it through its factory.
    QWidget *openOrFront(const QString &className, bool hourglass, const WindowArgs &args = {});

    qintptr windowMessage(const WindowMessage &msg) override;

    int extendedTools() const { return m_extendedTools; }
    CheckPassword *passwordCheck() const { return m_check; }
    SubscribeList *subscription() const { return m_subscribe; }
    TFPause *pauseWindow() const { return m_pause; }

    // --- commands
    void MIReadMailClick();
    void MISendMailClick();
    void MIOpenMailBoxClick();
    void MIEditAddressbookClick();
    void MIEditSignatureClick();
    void MIChangeuserClick();
    void MIChangepassword1Click();
    void MIChangeforwardsClick();
    void MIPauseClick();
    void MIExitClick();
    void MINetNewsClick();
    void MIFingerClick();
    void MINslookupClick();
    void MITimeClick();
    void MIEchoClick();
    void MIWinsockInfoClick();
    void MIRASDialClick();
    void MIAutoconnectClick();
    void setupClick(int page);
    void MICascadeClick();
    void MMainHelpClick();
    void MIAboutClick();
    void MISubscribeOndrelClick();
    void BSecretClick();
    void MDebugClick() {}

    // --- menus and items (objectName = member name)
    QMenu *MIMail, *MITools, *MISetup, *MIWindow, *MIHelp;
    QShortcut *MIMailShortcut;
    QAction *MIReadMail, *MISendMail, *MIOpenMailBox, *MIEditAddressbook, *MIEditSignature, *MIChangeuser,
        *MIChangepassword1, *MIChangeforwards, *MIPause, *MIExit;
    QAction *MINetNews;
    QAction *MIFinger, *MINslookup, *MITime, *MIEcho, *MIWinsockInfo, *MIRASDial, *MIAutoconnect;
    QAction *MISetupMain, *MISetupMailServer, *MISetupSMTPServer, *MISetupOtherServers, *MISetupMIMEOptions,
        *MISetupMisc, *MISetupHeaders, *MISetupRAS;
    QAction *MICascade;
    QAction *MMainHelp, *MIAbout, *MISubscribeOndrel;
    QAction *MDebug;
    // --- tool-bar buttons
    QToolButton *BReadMessages, *BComposeMessage, *BOpenMailbox, *BOpenAddressBook, *BOpenSignature, *BNetNews,
        *BChangePassword, *BForward, *BSetup, *BExit;
    QPushButton *BSecret;

signals:
    // The window closed (FormClose ran): the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    QAction *item(QMenu *menu, const char *name, const QString &caption, void (TFOndrel::*handler)());
    QToolButton *button(const char *name, int hint, void (TFOndrel::*handler)());
    QList<QObject *> userCommands() const;
    void setUserCommands(bool on);
    bool runLogin();
    // True, after "You have to run setup first!", when the server host:port is not configured.
    bool setupNeeded(const QString &host, int port);
    // OpenUserProfile asking before a new profile folder is made and showing its messages; true when open.
    bool openProfile(const QString &userName);
    void openIndexWindow();
    QWidget *showModal(const QString &className, const WindowArgs &args, bool release);
    void dialUpAtStart();
    void formClose();

    int m_handle = 0;
    int m_extendedTools = 1;
    bool m_closed = false;
    std::function<bool()> m_loginRunner;
    std::function<ClientSocket *()> m_socketFactory;
    QPointer<CheckPassword> m_check;
    QPointer<SubscribeList> m_subscribe;
    TFPause *m_pause = nullptr;
};

} // namespace ondrel
