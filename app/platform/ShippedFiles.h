#pragma once
// Files that come with the program (string table, help pages, welcome
// message): beside the program in a build tree, in ../share/ondrel of an
// installed prefix. Looked up relative to the program, so a moved prefix works.

#include <QString>

namespace ondrel {

// The path of a shipped file: programDir/name when it exists, else
// programDir/../share/ondrel/name when that exists, else programDir/name.
QString shippedFile(const QString &programDir, const QString &name);

} // namespace ondrel
