#pragma once
// Names for the composing side and for files made from parts.

#include <QString>

namespace ondrel {

// The table's type for a file extension (upper-cased, leading "." removed); "APPLICATION/OCTET-STREAM" when none.
QString MimeTypeOfExtension(const QString &extension);
// Fifty random decimal digits for a multipart boundary.
QString MakeBoundary();
// A name from mail reduced to a bare file name: its last path component without control characters;
// empty for "." and "..".
QString SafePartName(const QString &name);
// An extension usable in a file name: letters, digits, "_", "-" and "+" only, at most 16 of them.
QString SafeExtension(const QString &extension);

} // namespace ondrel
