#include "compose/windows/ComposeWindows.h"
#include "compose/windows/TFWriting.h"

namespace ondrel {

void registerComposeWindows()
{
    WindowRegistry::instance().registerFactory(QStringLiteral("TFWriting"),
                                               [](const WindowArgs &args) -> QWidget * { return new TFWriting(args); });
}

} // namespace ondrel
