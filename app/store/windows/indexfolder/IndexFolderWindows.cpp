#include "store/windows/indexfolder/IndexFolderWindows.h"
#include "store/windows/indexfolder/TFIndexFolder.h"

#include "store/indexfolder/IndexFolder.h"

#include "store/windows/grid/TFSort.h"

#include "platform/windows/WindowRegistry.h"

#include <QGuiApplication>
#include <QScreen>

namespace ondrel {

void registerIndexFolderWindows()
{
    WindowRegistry &r = WindowRegistry::instance();
    r.registerFactory(QStringLiteral("TFIndexFolder"), [](const WindowArgs &) -> QWidget * {
        // A window that has closed and waits for its deletion is not the live one.
        WindowRegistry &reg = WindowRegistry::instance();
        for (int h : reg.windowsOfClass(QStringLiteral("TFIndexFolder")))
            if (auto *w = qobject_cast<TFIndexFolder *>(reg.window(h)); w && !w->logic().closing)
                return w;
        return new TFIndexFolder;
    });
    r.registerFactory(QStringLiteral("TFSort"), [](const WindowArgs &) -> QWidget * { return TFSort::instance(); });
}

QWidget *OpenReaderWindow(const WindowArgs &args)
{
    return WindowRegistry::instance().create(QStringLiteral("TFReading"), args);
}

int ShowReaderWindow(const WindowArgs &args)
{
    QWidget *reader = OpenReaderWindow(args);
    if (!reader)
        return 0;
    reader->setWindowTitle(QStringLiteral("Reading message:") + u' '
                           + QString::number(args.value(QStringLiteral("number")).toLongLong()));
    if (const QScreen *screen = reader->screen() ? reader->screen() : QGuiApplication::primaryScreen())
        reader->move(screen->availableGeometry().center() - reader->rect().center());
    reader->show();
    WindowRegistry &reg = WindowRegistry::instance();
    const int h = reg.handleOf(reader);
    return h != 0 ? h : reg.add(reader, QStringLiteral("TFReading"), nullptr);
}

} // namespace ondrel
