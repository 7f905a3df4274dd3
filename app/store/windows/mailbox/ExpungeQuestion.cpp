#include "store/windows/mailbox/ExpungeQuestion.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

bool AskExpungeQuestion()
{
    return confirmYesNo(Dialogs::Kind::Information, Strings::text(Str::ApplicationTitle),
                        QStringLiteral("Ok to delete the selected messages?"));
}

} // namespace ondrel
