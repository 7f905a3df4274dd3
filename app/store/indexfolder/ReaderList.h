#pragma once
// The reading windows opened from an index: one entry per window, its handle
// in decimal, ".", the message number in decimal and "."; an entry whose
// window has closed reads "0.0.".

#include <QList>
#include <QStringList>

#include <functional>

namespace ondrel {

class ReaderList {
public:
    // Appends the entry of a new reading window.
    void add(int handle, qint64 number);
    // The handle of a reading window showing number for which isLive holds, or 0.
    int liveReaderOf(qint64 number, const std::function<bool(int handle)> &isLive) const;
    // Every entry of handle becomes "0.0.".
    void closed(int handle);
    // Every entry of handle now shows number.
    void retarget(int handle, qint64 number);
    // Handles of the listed windows ("0.0." entries skipped), in list order.
    QList<int> handles() const;
    const QStringList &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    static QString entry(qint64 handle, qint64 number);
    QStringList m_entries;
};

} // namespace ondrel
