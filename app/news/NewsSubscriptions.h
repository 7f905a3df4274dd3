#pragma once
// "news.sub": the subscribed groups, one name a line in sorted order, nothing
// else; read whole and written whole.

#include <QString>
#include <QStringList>

namespace ondrel {

// The names of the file (blank lines skipped, line ends CR LF or LF); empty when it does not exist.
QStringList ReadNewsSub(const QString &path);
// Writes the names, sorted and without repeats, one a line; false when the file cannot be written.
bool WriteNewsSub(const QString &path, QStringList groups);
// The names sorted (as the list box keeps them) and without repeats.
QStringList SortedGroups(QStringList groups);

} // namespace ondrel
