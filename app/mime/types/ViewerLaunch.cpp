#include "mime/types/ViewerLaunch.h"

#include "mime/types/DesktopRegistry.h"
#include "mime/types/MimeTable.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "core/config/Settings.h"

#include <QFileInfo>
#include <QProcess>

namespace ondrel {

namespace {
ProgramStarter &starter()
{
    static ProgramStarter s;
    return s;
}
} // namespace

void setProgramStarter(ProgramStarter s) { starter() = std::move(s); }

QString ChooseViewer(const QString &type, const QString &ext)
{
    const QString table = TableViewer(type, ext);
    const QString registry = RegistryViewer(ext, type);
    if (settings().SeeWindowsRegistryFirst)
        return registry.isEmpty() ? table : registry;
    return table.isEmpty() ? registry : table;
}

QStringList ViewerCommand(const QString &viewer, const QString &file)
{
    QStringList words;
    if (QFileInfo(viewer).isFile() || !viewer.contains(u' '))
        words << viewer;
    else
        words = QProcess::splitCommand(viewer);
    if (words.isEmpty())
        return {};
    words << file;
    return words;
}

bool LaunchViewer(const QString &viewer, const QString &file)
{
    QStringList words = ViewerCommand(viewer, file);
    bool started = false;
    if (!words.isEmpty()) {
        const QString program = words.takeFirst();
        started = starter() ? starter()(program, words) : QProcess::startDetached(program, words);
    }
    return started;
}

ViewerOutcome OpenWithViewer(const QString &type, const QString &ext, const QString &file)
{
    const QString viewer = ChooseViewer(type, ext);
    if (viewer == QLatin1String(kShowAsTextViewer))
        return ViewerOutcome::ShowAsText;
    if (viewer.trimmed().isEmpty())
        return ViewerOutcome::NoViewer;
    return LaunchViewer(viewer, file) ? ViewerOutcome::Launched : ViewerOutcome::Failed;
}

QString ViewerOutcomeText(ViewerOutcome outcome)
{
    switch (outcome) {
    case ViewerOutcome::NoViewer:
        return QStringLiteral("I do not know how to display it!");
    case ViewerOutcome::Failed: {
        const QString text = Strings::text(Str::ErrorLaunching);
        return text.isEmpty() ? QStringLiteral("Error launching the application!") : text;
    }
    case ViewerOutcome::Launched:
    case ViewerOutcome::ShowAsText:
        break;
    }
    return QString();
}

} // namespace ondrel
