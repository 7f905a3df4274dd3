#pragma once
// The file a remote folder receives: the message as a well-formed RFC 5322 message,
// with CR LF line ends and without the mailbox separator line ("From " at the start),
// written as a new private temporary file (mode 0600), streamed, whatever its size.

#include "store/mailbox/MailboxResult.h"

#include <QString>

namespace ondrel {

// Copies source into a new temporary file of window number in dir; path gets its name.
// A bare LF becomes CR LF; a first line beginning "From " is left out.
MailboxResult MakeAppendCopy(const QString &source, const QString &dir, quint64 number, QString &path);

} // namespace ondrel
