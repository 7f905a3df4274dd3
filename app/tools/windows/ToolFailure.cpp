#include "tools/windows/ToolFailure.h"

#include "core/conversation/ShowFailure.h"
#include "platform/Dialogs.h"

namespace ondrel {

void showToolFailure(const QString &caption, const Failure &failure)
{
    if (failure.kind == Failure::Kind::TimedOut)
        showInformation(caption, failure.text);
    else
        showFailure(failure);
}

} // namespace ondrel
