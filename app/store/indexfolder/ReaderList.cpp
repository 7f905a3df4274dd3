#include "store/indexfolder/ReaderList.h"

namespace ondrel {

namespace {
// The handle and number of an entry; false when it does not have the form.
bool parse(const QString &e, qint64 &handle, qint64 &number)
{
    const QStringList parts = e.split(u'.');
    if (parts.size() != 3)
        return false;
    bool a = false, b = false;
    handle = parts[0].toLongLong(&a);
    number = parts[1].toLongLong(&b);
    return a && b;
}
} // namespace

QString ReaderList::entry(qint64 handle, qint64 number)
{
    return QString::number(handle) + u'.' + QString::number(number) + u'.';
}

void ReaderList::add(int handle, qint64 number) { m_entries.append(entry(handle, number)); }

int ReaderList::liveReaderOf(qint64 number, const std::function<bool(int handle)> &isLive) const
{
    for (const QString &e : m_entries) {
        qint64 h = 0, n = 0;
        if (parse(e, h, n) && h != 0 && n == number && isLive && isLive(int(h)))
            return int(h);
    }
    return 0;
}

void ReaderList::closed(int handle)
{
    const QString prefix = QString::number(handle) + u'.';
    for (QString &e : m_entries)
        if (e.startsWith(prefix))
            e = QStringLiteral("0.0.");
}

void ReaderList::retarget(int handle, qint64 number)
{
    const QString prefix = QString::number(handle) + u'.';
    for (QString &e : m_entries)
        if (e.startsWith(prefix))
            e = entry(handle, number);
}

QList<int> ReaderList::handles() const
{
    QList<int> out;
    for (const QString &e : m_entries) {
        qint64 h = 0, n = 0;
        if (parse(e, h, n) && h != 0)
            out.append(int(h));
    }
    return out;
}

} // namespace ondrel
