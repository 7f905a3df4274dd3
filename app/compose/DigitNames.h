#pragma once
// Temporary files named by random digits ("12345678", or "12345678.123" with a digit extension),
// created exclusively (never through a link), mode 0600.

#include <QFile>
#include <QString>

namespace ondrel {

// Creates the file in dir and leaves it open in out for writing; its path, or empty when no name was free.
QString createDigitNamedFile(const QString &dir, bool withExtension, QFile &out);

} // namespace ondrel
