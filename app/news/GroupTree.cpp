#include "news/GroupTree.h"

#include <QFile>
#include <QSet>

namespace ondrel {

namespace {

QByteArray firstWord(const QByteArray &line)
{
    qsizetype end = 0;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '\n')
        ++end;
    return line.left(end);
}

template <typename Each>
bool eachLine(const QString &path, Each each)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A line is taken up to 64 KiB (no group line is that long); the rest of a longer one is skipped.
    constexpr qint64 LineCap = 64 * 1024;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine(LineCap);
        bool whole = line.endsWith('\n') || f.atEnd();
        while (!whole) {
            const QByteArray more = f.readLine(LineCap);
            whole = more.isEmpty() || more.endsWith('\n') || f.atEnd();
        }
        each(line);
    }
    return true;
}

} // namespace

QString GroupTreeEntry(const QByteArray &line, const QString &prefix)
{
    if (line.startsWith("215"))
        return {};
    const QString name = QString::fromUtf8(firstWord(line));
    QString entry;
    if (prefix == TopLevelPrefix) {
        const qsizetype dot = name.indexOf(u'.');
        entry = (dot < 0 ? name : name.left(dot)) + u'.';
    } else {
        if (!name.startsWith(prefix) || name.size() == prefix.size())
            return {};
        const qsizetype dot = name.indexOf(u'.', prefix.size());
        entry = dot < 0 ? name : name.left(dot + 1);
    }
    return entry == QLatin1String(".") ? QString() : entry;
}

QStringList GroupTreeLevel(const QString &groupListFile, const QString &prefix)
{
    QStringList out;
    QSet<QString> seen;
    eachLine(groupListFile, [&](const QByteArray &line) {
        const QString e = GroupTreeEntry(line, prefix);
        if (!e.isEmpty() && !seen.contains(e)) {
            seen.insert(e);
            out << e;
        }
    });
    return out;
}

QStringList AllListedGroups(const QString &groupListFile)
{
    QStringList out;
    eachLine(groupListFile, [&](const QByteArray &line) {
        const QByteArray w = firstWord(line);
        if (!w.isEmpty() && !w.startsWith('.') && !w.startsWith('2'))
            out << QString::fromUtf8(w);
    });
    return out;
}

} // namespace ondrel
