#include "tools/windows/ToolWindows.h"
#include "tools/windows/TFEcho.h"
#include "tools/windows/TFFinger.h"
#include "tools/windows/TFNSLookup.h"
#include "tools/windows/TFTimeServer.h"

#include "platform/windows/WindowRegistry.h"

namespace ondrel {

void registerToolWindows()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerFactory(QStringLiteral("TFFinger"), [](const WindowArgs &) -> QWidget * { return new TFFinger; });
    r.registerFactory(QStringLiteral("TFNSLookup"), [](const WindowArgs &) -> QWidget * { return new TFNSLookup; });
    r.registerFactory(QStringLiteral("TFEcho"), [](const WindowArgs &) -> QWidget * { return new TFEcho; });
    r.registerFactory(QStringLiteral("TFTimeServer"), [](const WindowArgs &) -> QWidget * { return new TFTimeServer; });
}

} // namespace ondrel
