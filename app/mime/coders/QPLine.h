#pragma once
// Quoted-printable decoding of one line, shared by the file, line-list and header decoders.

#include <QByteArray>
#include <QByteArrayView>

namespace ondrel {

// Appends the decoded bytes of line to out; true when the line ends in a soft break ("=", blanks after it allowed).
bool qpDecodeLine(QByteArrayView line, QByteArray &out);

} // namespace ondrel
