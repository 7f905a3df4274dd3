#pragma once
// The MIME structure of one message: its version, boundary and parts in file
// order. Part index 0 means "the header" to the reading window; parts are
// 1..Count and Parts[k - 1] is part k. The same record holds the attachment
// list of an outgoing message.

#include <QList>
#include <QString>

namespace ondrel {

struct trecmime {
    QString MType;       // main type, upper case ("TEXT", "IMAGE", ...)
    QString Subtype;     // upper case; "UNKNOWN" when the type has no "/"
    QString Encoding;    // transfer encoding, upper case, as written otherwise
    QString Name;        // name parameter, decoded, reduced to a bare file name
    QString Description; // Content-Description as written
    QString Charset;     // charset parameter of TEXT parts
    QString ContentId;   // Content-ID as written, angle brackets kept
    qint64 FirstLine = 0;    // first body line in the message file (from 1)
    qint64 LastLine = 0;     // last body line; FirstLine - 1 for an empty body
    qint64 FirstOffset = -1; // byte offset where FirstLine starts (-1: unknown)

    bool operator==(const trecmime &) const = default;
};

struct tmime {
    int Count = 0;
    QString MimeVersion;
    QString Boundary;      // "--" + the top-level boundary; empty for a single part
    QString CloseBoundary; // Boundary + "--"
    QList<trecmime> Parts;
    // The file is in a server's retrieval form: its lines are dot-stuffed and its "." line ends the message
    // (the ranges never hold that line).
    bool Stuffed = false;

    // Part k (1..Count); k outside that range gives nullptr.
    const trecmime *part(int k) const { return k >= 1 && k <= Parts.size() ? &Parts[k - 1] : nullptr; }
};

// Empties every string, sets Count to 0 and drops the parts.
void ClearMimeInfo(tmime &info);

} // namespace ondrel
