#pragma once
// Lookups in the user's MIME type table (Settings: MimeTypes, MimeExtensions,
// MimeLaunchers; types and extensions upper case, launchers as written, a single
// blank for an empty cell, ended by a row
// whose type is blank). Every lookup takes the first matching row.

#include <QString>

namespace ondrel {

// The marker of a viewer cell meaning "show the part as text in the reading window".
inline constexpr char kShowAsTextViewer[] = "_O_";

// The type of the first row whose extension list contains ext (upper case, no dot) as a substring; empty when none.
QString TableTypeOfExtension(const QString &ext);
// The first extension of the first row whose type equals type exactly; empty when none.
QString TableExtensionOfType(const QString &type);
// The viewer of the first row whose type equals type with a viewer, or whose extensions list ext; empty when none.
QString TableViewer(const QString &type, const QString &ext);

} // namespace ondrel
