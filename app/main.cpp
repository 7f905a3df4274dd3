// Wires the subsystem libraries into the program: application title, the
// splash picture, the main window and the forms made at start, the start-up
// login and the message loop.

#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/windows/DriverNotes.h"
#include "platform/windows/QtDialogs.h"
#include "platform/windows/WindowRegistry.h"
#include "mime/crypt/CryptPassword.h"
#include "mime/types/NotifySound.h"
#include "mime/windows/crypt/TFPasswordCrypt.h"
#include "mime/windows/types/SoundOutput.h"
#include "core/config/ConfigFiles.h"
#include "core/config/Profile.h"
#include "core/config/Settings.h"
#include "core/desktop/ExternalUrl.h"
#include "core/desktop/SingleInstance.h"
#include "store/windows/addressbook/AddressBookWindows.h"
#include "compose/windows/ComposeWindows.h"
#include "store/addressbook/AddressHelpers.h"
#include "servers/windows/ServerWindows.h"
#include "news/windows/NewsWindows.h"
#include "shell/setup/SetupWindows.h"
#include "shell/setup/TFSetup.h"
#include "store/windows/indexfolder/IndexFolderWindows.h"
#include "ui/windows/reading/TFReading.h"
#include "tools/windows/ToolWindows.h"
#include "shell/TFOndrel.h"
#include "shell/TFSplash.h"
#include "shell/desktop/LinkOpener.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ondrel::Dialogs::setDefault(std::make_unique<ondrel::QtDialogs>());
    ondrel::installWidgetNotes();
    const QString title = ondrel::Strings::text(ondrel::Str::ApplicationTitle);
    QApplication::setApplicationName(QStringLiteral("ondrel"));
    QApplication::setApplicationDisplayName(title);
    // The program ends with its main window, whatever other windows are open.
    QApplication::setQuitOnLastWindowClosed(false);

    // Links from the desktop (mailto:, news:) go to a program already running
    // for this user when there is one; this start then ends.
    QStringList links, options;
    for (const QString &a : QCoreApplication::arguments().mid(1))
        (ondrel::isExternalUrl(a) ? links : options) << a;
    const bool exitAfterStart = qEnvironmentVariableIsSet("ONDREL_EXIT_AFTER_START");
    ondrel::SingleInstance instance;
    // Links open once a user is logged in and no dialog is waiting for an answer.
    ondrel::LinkOpener linkOpener;
    QObject::connect(&instance, &ondrel::SingleInstance::linksReceived, &linkOpener, &ondrel::LinkOpener::add);
    if (!exitAfterStart) {
        if (!links.isEmpty() && instance.handOver(links))
            return 0;
        instance.listen();
    }

    const QString programDir = QCoreApplication::applicationDirPath();
    std::unique_ptr<ondrel::TFSplash> splash;
    if (ondrel::TFSplash::wanted(programDir)) {
        splash = std::make_unique<ondrel::TFSplash>();
        splash->showNow();
    }

    // The windows and services of the libraries above the shell.
    ondrel::registerSetupWindows();
    ondrel::registerAddressBookWindows();
    ondrel::registerIndexFolderWindows();
    ondrel::registerReadingWindows();
    ondrel::registerComposeWindows();
    ondrel::registerServerWindows();
    ondrel::registerNewsWindows();
    ondrel::registerToolWindows();
    ondrel::TFSetup::setPrinterSetup([](QWidget *parent) {
        QPrinter printer;
        QPrintDialog dialog(&printer, parent);
        dialog.exec();
    });
    ondrel::setCryptPasswordPrompter(&ondrel::TFPasswordCrypt::ask);
    ondrel::setNotifySoundSink(&ondrel::PlaySoundOutput);
    ondrel::setProfileOpenedHook([] { ondrel::ReadAliases(ondrel::settings().DefaultAddressBookPath); });

    ondrel::initialiseStartUp(programDir, options);
    ondrel::TFOndrel main;
    QObject::connect(&main, &ondrel::TFOndrel::closed, &app, &QApplication::quit, Qt::QueuedConnection);

    // The other forms made at start, where their libraries registered them.
    ondrel::WindowRegistry &registry = ondrel::WindowRegistry::instance();
    for (const char *form : {"TFField", "TFChooseDir", "TFabentry", "TFDlgPass", "TFSort", "TFSearchIMAP",
                             "TFRepDlg", "TFStdDlg", "TFInfo", "TFWInsockInfo", "TFRAS"}) {
        const QString name = QString::fromLatin1(form);
        if (registry.hasFactory(name) && !registry.single(name))
            if (QWidget *w = registry.create(name); w && registry.handleOf(w) == 0)
                registry.add(w, name, nullptr);
    }
    splash.reset();

    main.show();
    linkOpener.add(links);
    // A later start without links brings the running program to the front.
    QObject::connect(&instance, &ondrel::SingleInstance::linksReceived, &main, [&main](const QStringList &l) {
        if (l.isEmpty()) {
            main.raise();
            main.activateWindow();
        }
    });
    // A start-up check for scripts: show the window, then leave the loop at once,
    // asking nobody for a login.
    if (exitAfterStart) {
        // Where the shipped files were found (install checks read this line).
        qInfo("ondrel: help index %s", qPrintable(ondrel::settings().HelpIndexFile));
        main.startUpLogin(false);
        QTimer::singleShot(0, &app, &QApplication::quit);
    } else {
        QTimer::singleShot(0, &main, [&main] { main.startUpLogin(true); });
    }
    return app.exec();
}
