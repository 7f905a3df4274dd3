#pragma once
// Quoted-printable (RFC 2045 section 6.7) over files and line lists. Lines are
// held without their line ends.

#include <QByteArray>
#include <QList>
#include <QString>

namespace ondrel {

class Progress;

// Decodes the quoted-printable text file input into output, CR LF after each hard line; false on an I/O error.
bool QPDecodeFile(const QString &input, const QString &output, Progress *progress = nullptr);
// Decodes the lines in place: soft breaks join lines, escapes become bytes, bad escapes stay as written.
void QPDecodeLines(QList<QByteArray> &lines);
// Encodes the lines in place, escaping also !"#$@[\]^'{|}~ and breaking softly after every 75 source characters.
void QPEncodeLines(QList<QByteArray> &lines);

} // namespace ondrel
