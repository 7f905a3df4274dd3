#pragma once
// The levels of the group tree, read from the group list file (the raw LIST
// reply) line by line with a prefix, and the names "add all" takes.
//   Top level (prefix "*"): the first component of a line's group name (the
//   text before its first ".") followed by "."; a name without "." gives the
//   name followed by ".".
//   Lower level (prefix = a node's name, ending "."): a group name that does
//   not begin with the prefix gives nothing; otherwise the prefix plus the next
//   component, followed by "." when more components follow, else the whole name.
// A line beginning "215" gives nothing, the entry "." (the final line) is
// ignored, and an entry already present is not added again. Entries come in
// the order of the file.

#include <QString>
#include <QStringList>

namespace ondrel {

inline const QString TopLevelPrefix = QStringLiteral("*");

// The entries of the level below prefix; nothing when the file cannot be read.
QStringList GroupTreeLevel(const QString &groupListFile, const QString &prefix);
// One line's entry for prefix (empty: the line gives nothing); duplicates are the caller's.
QString GroupTreeEntry(const QByteArray &line, const QString &prefix);
// Whether a tree entry is a node (a name ending "."), not a group.
inline bool IsGroupNode(const QString &entry) { return entry.endsWith(u'.'); }
// The first blank-separated word of every line, unless it is empty or begins with "." or "2".
QStringList AllListedGroups(const QString &groupListFile);

} // namespace ondrel
