#pragma once
// The address book profile for window tests: a stand-in main window records
// the window messages the address book windows send it.

#include "AdbProfile.h"

#include "platform/windows/WindowRegistry.h"
#include "core/config/Settings.h"

#include <QListWidget>
#include <QWidget>

namespace ondrel::test {

class RecordingMainWindow : public QWidget, public MessageReceiver {
public:
    RecordingMainWindow() { handle = WindowRegistry::instance().add(this, QStringLiteral("TFOndrel"), this); }
    qintptr windowMessage(const WindowMessage &msg) override
    {
        received << msg.message;
        return 0;
    }
    int handle = 0;
    QList<int> received;
};

class AdbWindowProfile : public AdbProfile {
public:
    AdbWindowProfile() { settings().MainWindowHandle = main.handle; }
    RecordingMainWindow main;
};

// The texts of a list's rows.
inline QStringList rows(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

} // namespace ondrel::test
