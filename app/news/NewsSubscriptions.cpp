#include "news/NewsSubscriptions.h"

#include <QFile>
#include <QSaveFile>

namespace ondrel {

QStringList SortedGroups(QStringList groups)
{
    groups.sort(); // as the sorted list box orders them
    groups.removeDuplicates();
    return groups;
}

QStringList ReadNewsSub(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray &l : f.readAll().split('\n')) {
        const QByteArray name = l.trimmed();
        if (!name.isEmpty())
            out << QString::fromUtf8(name);
    }
    return out;
}

bool WriteNewsSub(const QString &path, QStringList groups)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString &g : SortedGroups(std::move(groups)))
        f.write(g.toUtf8() + '\n');
    return f.commit();
}

} // namespace ondrel
