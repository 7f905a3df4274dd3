#include "mime/types/MimeTable.h"

#include "core/config/Settings.h"

namespace ondrel {

namespace {

QString cell(const QStringList &list, int row) { return row < list.size() ? list.at(row) : QString(); }

// Number of rows before the one that ends the table (a blank type).
int tableRows(const Settings &s)
{
    int n = 0;
    while (n < s.MimeTypes.size() && !s.MimeTypes.at(n).trimmed().isEmpty())
        ++n;
    return n;
}

bool blank(const QString &text) { return text.trimmed().isEmpty(); }

} // namespace

QString TableTypeOfExtension(const QString &ext)
{
    const Settings &s = settings();
    const QString wanted = ext.toUpper();
    if (wanted.isEmpty())
        return {};
    for (int row = 0, n = tableRows(s); row < n; ++row)
        if (cell(s.MimeExtensions, row).toUpper().contains(wanted))
            return s.MimeTypes.at(row);
    return {};
}

QString TableExtensionOfType(const QString &type)
{
    const Settings &s = settings();
    for (int row = 0, n = tableRows(s); row < n; ++row) {
        if (s.MimeTypes.at(row) != type)
            continue;
        const QString exts = cell(s.MimeExtensions, row);
        const qsizetype space = exts.indexOf(u' ');
        const QString first = space < 0 ? exts : exts.left(space);
        if (!blank(first))
            return first;
    }
    return {};
}

QString TableViewer(const QString &type, const QString &ext)
{
    const Settings &s = settings();
    const QString wantedExt = ext.toUpper();
    for (int row = 0, n = tableRows(s); row < n; ++row) {
        const QString viewer = cell(s.MimeLaunchers, row);
        const bool typeRow = s.MimeTypes.at(row) == type && viewer != QLatin1String(" ");
        // Extensions are compared as whole words of the blank-separated list.
        const bool extRow = !wantedExt.isEmpty()
                         && cell(s.MimeExtensions, row).toUpper().split(u' ', Qt::SkipEmptyParts).contains(wantedExt);
        if (typeRow || extRow)
            return blank(viewer) ? QString() : viewer;
    }
    return {};
}

} // namespace ondrel
