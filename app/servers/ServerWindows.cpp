#include "servers/ServerWindows.h"
#include "servers/forwards/ForwardsPassword.h"
#include "servers/forwards/TFDlgPass.h"
#include "servers/forwards/TFForw.h"
#include "servers/poppass/TFPoppass.h"

#include "platform/WindowRegistry.h"

namespace ondrel {

namespace {

template <typename W>
W *liveOrNew(const QString &className)
{
    if (auto *w = qobject_cast<W *>(WindowRegistry::instance().single(className)))
        return w;
    return new W;
}

} // namespace

void registerServerWindows()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerFactory(QStringLiteral("TFPoppass"), [](const WindowArgs &) -> QWidget * {
        return liveOrNew<TFPoppass>(QStringLiteral("TFPoppass"));
    });
    r.registerFactory(QStringLiteral("TFForw"), [](const WindowArgs &) -> QWidget * {
        return liveOrNew<TFForw>(QStringLiteral("TFForw"));
    });
    r.registerFactory(QStringLiteral("TFDlgPass"), [](const WindowArgs &) -> QWidget * {
        return liveOrNew<TFDlgPass>(QStringLiteral("TFDlgPass"));
    });
    setForwardsPasswordPrompter(&TFDlgPass::ask);
}

} // namespace ondrel
