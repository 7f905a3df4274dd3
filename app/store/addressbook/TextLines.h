#pragma once
// Line-oriented text files of the profile (address books, signatures, vCards):
// lines end at LF with an optional CR before it; each line is UTF-8 when it is
// valid UTF-8 and Latin-1 otherwise, so files of older versions still read.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ondrel {

// The lines of bytes; a last line without a line end counts, a final line end adds no empty line.
QList<QByteArray> splitTextLines(const QByteArray &bytes);
// One line as text: UTF-8 when valid, else Latin-1.
QString decodeTextLine(const QByteArray &line);
// The whole file; false when it cannot be opened or read.
bool readFileBytes(const QString &path, QByteArray &bytes);
// Reads the file's lines as text; false when it cannot be opened.
bool readTextLines(const QString &path, QStringList &lines);
// Each line in UTF-8 followed by CR LF.
QByteArray joinTextLines(const QStringList &lines);
// Writes the lines with CR LF through a temporary file renamed over path; false on failure.
bool writeTextLinesAtomically(const QString &path, const QStringList &lines);

} // namespace ondrel
