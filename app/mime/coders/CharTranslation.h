#pragma once
// The 8-bit test and the translation of characters above 126 by the table in
// section "Character_Translations" of the user's configuration file: key = the
// decimal code, value = its replacement (at most 5 characters); key "else" (at
// most 4 characters, default "?") for codes without a key of their own.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace ondrel {

class IniFile;

// Replaces each character above 126 in the lines by the user's table (read at each call).
void TranslateHighCharacters(QList<QByteArray> &lines);
// The same with the given table; null reads as an empty table.
void TranslateHighCharacters(QList<QByteArray> &lines, const IniFile *table);
// True when a character of the lines or of extra has a code above 126.
bool HasHighCharacters(const QList<QByteArray> &lines, QByteArrayView extra = {});

} // namespace ondrel
