#include "tools/windows/ToolWindows.h"
#include "tools/windows/TAboutBoxDlg.h"
#include "tools/windows/TFEcho.h"
#include "tools/windows/TFFinger.h"
#include "tools/windows/TFNSLookup.h"
#include "tools/windows/TFRAS.h"
#include "tools/windows/TFTimeServer.h"
#include "tools/windows/TFWInsockInfo.h"

#include "platform/windows/WindowRegistry.h"

namespace ondrel {

void registerToolWindows()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerFactory(QStringLiteral("TFFinger"), [](const WindowArgs &) -> QWidget * { return new TFFinger; });
    r.registerFactory(QStringLiteral("TFNSLookup"), [](const WindowArgs &) -> QWidget * { return new TFNSLookup; });
    r.registerFactory(QStringLiteral("TFEcho"), [](const WindowArgs &) -> QWidget * { return new TFEcho; });
    r.registerFactory(QStringLiteral("TFTimeServer"), [](const WindowArgs &) -> QWidget * { return new TFTimeServer; });
    // Made once at start and shown again on each command.
    r.registerFactory(QStringLiteral("TFWInsockInfo"), [](const WindowArgs &) -> QWidget * {
        return WindowRegistry::instance().singleOrNew<TFWInsockInfo>(QStringLiteral("TFWInsockInfo"));
    });
    r.registerFactory(QStringLiteral("TFRAS"), [](const WindowArgs &) -> QWidget * {
        return WindowRegistry::instance().singleOrNew<TFRAS>(QStringLiteral("TFRAS"));
    });
    r.registerFactory(QStringLiteral("TAboutBoxDlg"), [](const WindowArgs &) -> QWidget * { return new TAboutBoxDlg; });
}

} // namespace ondrel
