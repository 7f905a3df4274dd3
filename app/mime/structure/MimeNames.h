#pragma once
// Names for the composing side and for files made from parts.

#include <QString>

namespace ondrel {

// The table's type for a file extension (upper-cased, leading "." removed); "APPLICATION/OCTET-STREAM" when none.
QString MimeTypeOfExtension(const QString &extension);
// Fifty random decimal digits for a multipart boundary.
QString MakeBoundary();
// A name from mail reduced to a bare file name: its last path component without control characters
// (those of IsDisplayControl); empty for "." and "..".
QString SafePartName(const QString &name);
// True for a character that must not reach the screen from mail: a C0 or C1 control character, DEL, or a
// bidirectional control (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069), which could reorder what
// is shown ("doc\u202Etxt.exe" shows as "docexe.txt") or hide characters.
bool IsDisplayControl(QChar c);
// Text from mail (a part's name or description, ...) as it may be shown on one line: tabs and line ends
// become blanks, the other characters of IsDisplayControl are removed.
QString DisplayText(const QString &text);
// An extension usable in a file name: letters, digits, "_", "-" and "+" only, at most 16 of them.
QString SafeExtension(const QString &extension);

} // namespace ondrel
