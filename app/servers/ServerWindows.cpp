#include "servers/ServerWindows.h"
#include "servers/forwards/ForwardsPassword.h"
#include "servers/forwards/TFDlgPass.h"
#include "servers/forwards/TFForw.h"
#include "servers/poppass/TFPoppass.h"

#include "platform/WindowRegistry.h"

namespace ondrel {

void registerServerWindows()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerFactory(QStringLiteral("TFPoppass"), [](const WindowArgs &) -> QWidget * {
        return WindowRegistry::instance().singleOrNew<TFPoppass>(QStringLiteral("TFPoppass"));
    });
    r.registerFactory(QStringLiteral("TFForw"), [](const WindowArgs &) -> QWidget * {
        return WindowRegistry::instance().singleOrNew<TFForw>(QStringLiteral("TFForw"));
    });
    r.registerFactory(QStringLiteral("TFDlgPass"), [](const WindowArgs &) -> QWidget * {
        return WindowRegistry::instance().singleOrNew<TFDlgPass>(QStringLiteral("TFDlgPass"));
    });
    setForwardsPasswordPrompter(&TFDlgPass::ask);
}

} // namespace ondrel
