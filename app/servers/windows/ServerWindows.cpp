#include "servers/windows/ServerWindows.h"
#include "servers/forwards/ForwardsPassword.h"
#include "servers/windows/forwards/TFDlgPass.h"
#include "servers/windows/forwards/TFForw.h"
#include "servers/windows/imap/TFIdximap.h"
#include "servers/windows/imap/TFStdDlg.h"
#include "servers/windows/poppass/TFPoppass.h"
#include "servers/windows/pop3/TFIndex.h"
#include "servers/windows/pop3/TFIndexll.h"

#include "platform/windows/WindowRegistry.h"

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
    r.registerFactory(QStringLiteral("TFIndex"), [](const WindowArgs &) -> QWidget * {
        return WindowRegistry::instance().singleOrNew<TFIndex>(QStringLiteral("TFIndex"));
    });
    r.registerFactory(QStringLiteral("TFIndexll"), [](const WindowArgs &) -> QWidget * {
        return WindowRegistry::instance().singleOrNew<TFIndexll>(QStringLiteral("TFIndexll"));
    });
    r.registerFactory(QStringLiteral("TFIdximap"), [](const WindowArgs &args) -> QWidget * {
        if (QWidget *w = WindowRegistry::instance().single(QStringLiteral("TFIdximap")))
            return w;
        return new TFIdximap(nullptr, args);
    });
    r.registerFactory(QStringLiteral("TFStdDlg"), [](const WindowArgs &) -> QWidget * {
        return WindowRegistry::instance().singleOrNew<TFStdDlg>(QStringLiteral("TFStdDlg"));
    });
    setForwardsPasswordPrompter(&TFDlgPass::ask);
}

} // namespace ondrel
