// Wires the subsystem libraries into the program: application title, the main
// window, and the message loop.

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString title = ondrel::Strings::text(ondrel::Str::ApplicationTitle);
    QApplication::setApplicationName(QStringLiteral("ondrel"));
    QApplication::setApplicationDisplayName(title);

    QMainWindow main;
    main.setObjectName(QStringLiteral("TFOndrel"));
    main.setWindowTitle(title);
    main.resize(420, 80);
    main.show();

    // A start-up check for scripts: show the window, then leave the loop at once.
    if (qEnvironmentVariableIsSet("ONDREL_EXIT_AFTER_START"))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
