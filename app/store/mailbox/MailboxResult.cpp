#include "store/mailbox/MailboxResult.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

QString MailboxStatusText(MailboxStatus status)
{
    switch (status) {
    case MailboxStatus::Ok:
    case MailboxStatus::Cancelled:
        return QString();
    case MailboxStatus::ReadError:
        return Strings::text(Str::ErrorReading);
    case MailboxStatus::WriteError:
        return Strings::text(Str::ErrorWriting);
    case MailboxStatus::CreateError:
        return Strings::text(Str::ErrorCreatingMailbox);
    case MailboxStatus::NoSuchMessage:
    case MailboxStatus::Error:
        break;
    }
    return Strings::text(Str::Error);
}

} // namespace ondrel
