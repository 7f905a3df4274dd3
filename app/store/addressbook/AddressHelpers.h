#pragma once
// Address-book helpers for the picker and the composing window.

#include <QString>
#include <QStringList>

namespace ondrel {

// Reads the book at path: AliasList := its aliases in file order, Title := its title; returns the title
// (empty, with an empty list, when the file cannot be read).
QString ReadAliases(const QString &path);
// The e-mail address of entry n (from 1, file order) of the current book; empty when there is none.
QString EntryEmail(int n);
// Splits a typed recipient line at commas into list, blanks dropped; an empty piece between two commas stays.
void SplitAddressList(const QString &text, QStringList &list);
// Orders aliases without regard to case by character code: -1, 0 or 1; a prefix comes first.
int CompareAliases(const QString &a, const QString &b);
// CompareAliases of two aliases already upper-cased.
int CompareUpperAliases(const QString &x, const QString &y);

} // namespace ondrel
