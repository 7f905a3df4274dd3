#include "shell/setup/SetupWindows.h"
#include "shell/setup/TFChooseDir.h"
#include "shell/setup/TFField.h"
#include "shell/setup/TFSetup.h"

#include "platform/windows/WindowRegistry.h"

namespace ondrel {

void registerSetupWindows()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerFactory(QStringLiteral("TFSetup"), [](const WindowArgs &args) -> QWidget * {
        const int page = args.value(QStringLiteral("page"), 3).toInt();
        if (auto *w = qobject_cast<TFSetup *>(WindowRegistry::instance().single(QStringLiteral("TFSetup")))) {
            w->selectPage(page);
            return w;
        }
        return new TFSetup(page);
    });
    r.registerFactory(QStringLiteral("TFField"), [](const WindowArgs &) -> QWidget * { return new TFField; });
    r.registerFactory(QStringLiteral("TFChooseDir"), [](const WindowArgs &) -> QWidget * { return new TFChooseDir; });
}

} // namespace ondrel
