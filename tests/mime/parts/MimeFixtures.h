#pragma once
// Small helpers of the MIME structure tests: message files written on the fly.

#include <QByteArray>
#include <QString>

namespace ondrel::test {

// Writes bytes to path (LF line ends become CR LF when crlf); returns path.
QString writeFile(const QString &path, const QByteArray &bytes, bool crlf = false);
// The contents of a file; empty when it cannot be read.
QByteArray readFile(const QString &path);

} // namespace ondrel::test
