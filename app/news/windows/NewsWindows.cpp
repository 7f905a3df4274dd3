#include "news/windows/NewsWindows.h"
#include "news/windows/TFIndexNN.h"
#include "news/windows/TFNetNews.h"

#include "platform/windows/WindowRegistry.h"

namespace ondrel {

void registerNewsWindows()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerFactory(QStringLiteral("TFNetNews"), [](const WindowArgs &) -> QWidget * {
        if (QWidget *w = WindowRegistry::instance().single(QStringLiteral("TFNetNews")))
            return w;
        return new TFNetNews;
    });
    r.registerFactory(QStringLiteral("TFIndexNN"), [](const WindowArgs &args) -> QWidget * { return new TFIndexNN(args); });
}

} // namespace ondrel
