#pragma once
// uuencode: "begin MODE NAME", length-prefixed data lines, "`" and "end".

#include <QString>

namespace ondrel {

class Progress;

enum UUDecodeTarget {
    UUDecodeIntoDirectory = 0, // target is a folder; the file takes the last component of the "begin" line's name
    UUDecodeToPath = 1,        // target is the complete output path
};

// Decodes the first uuencoded body of input; 1 on success with *outputName set, -1 on failure (no file left).
int UUDecodeFile(const QString &input, const QString &target, int mode, QString *outputName,
                 Progress *progress = nullptr);
// Encodes the file input as "begin 644 <name>" ... "end" text with CR LF line ends; false on an I/O error.
bool UUEncodeFile(const QString &input, const QString &output, Progress *progress = nullptr);
// The file name a "begin" line's name gives inside a folder: its last path component; empty when unusable.
QString UUSafeFileName(const QByteArray &name);

} // namespace ondrel
