#pragma once
// Signature files (".sgn"): the lines of a plain text, CR LF, no header.

#include <QString>
#include <QStringList>

namespace ondrel {

// UserDir/name.sgn.
QString signaturePath(const QString &name);
// True for the default signature's name, in any letter case.
bool isDefaultSignature(const QString &name);
// The file as the editor's text (lines joined by LF); false when it cannot be read.
bool loadSignatureText(const QString &path, QString &text);
// Writes the editor's text, each line ended by CR LF (an empty text gives an empty file); false on failure.
bool saveSignatureText(const QString &path, const QString &text);

} // namespace ondrel
