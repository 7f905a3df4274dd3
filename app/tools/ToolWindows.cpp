#include "tools/ToolWindows.h"
#include "tools/TFEcho.h"
#include "tools/TFFinger.h"
#include "tools/TFNSLookup.h"
#include "tools/TFTimeServer.h"

#include "platform/WindowRegistry.h"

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
