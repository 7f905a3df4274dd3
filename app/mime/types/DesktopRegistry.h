#pragma once
// What the desktop knows about types and applications, in place of a system
// registry: the MIME database (type <-> extension), the default applications of
// the XDG mimeapps.list files with their .desktop Exec lines, and an optional
// mapping file "viewers.ini" in the user directory that overrides both:
//   [extensions]  TYPE/SUBTYPE=ext          the extension registered for a type
//   [viewers]     TYPE/SUBTYPE=command      the application for a type
//                 .ext=command              the application for an extension

#include <QString>
#include <QStringList>

namespace ondrel {

// The application registered for ext (without dot), or for type when ext is empty; empty when none.
// A single word is a program path; several words form a command line without shell syntax.
QString RegistryViewer(const QString &ext, const QString &type);
// The extension (without dot) for type: the mapping file or the MIME database, else the type table; empty when none.
QString RegisteredExtension(const QString &type);
// The extension the mapping file or the MIME database gives type, without consulting the table.
QString DesktopExtensionOfType(const QString &type);
// The words of a .desktop Exec value (or a mapping-file command) with its field codes (%f %u %1 ...) removed.
QStringList ExecWords(const QString &exec);
// The path of the mapping file of the current user ("viewers.ini" in the user directory).
QString ViewerMappingFile();

} // namespace ondrel
