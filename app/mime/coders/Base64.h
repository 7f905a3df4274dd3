#pragma once
// Base64 (RFC 2045 section 6.8). Decoding skips every character outside the
// alphabet, padding included, so several bodies in one input decode as one stream.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ondrel {

class Progress;

// Decodes the base64 text file input into the file output; false on an I/O error (output then untouched).
bool Base64DecodeFile(const QString &input, const QString &output, Progress *progress = nullptr);
// Encodes the file input as base64 text, 60 characters and CR LF a line; false on an I/O error.
bool Base64EncodeFile(const QString &input, const QString &output, Progress *progress = nullptr);
// Decodes base64 text given as one line.
QByteArray Base64DecodeString(QByteArrayView text);
// Encodes bytes as base64 without line breaks.
QByteArray Base64EncodeString(QByteArrayView bytes);

} // namespace ondrel
