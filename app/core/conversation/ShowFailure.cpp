#include "core/conversation/ShowFailure.h"

#include "platform/Dialogs.h"

namespace ondrel {

void showFailure(const Failure &failure)
{
    if (!failure.text.isEmpty())
        showMessage(failure.text);
}

} // namespace ondrel
