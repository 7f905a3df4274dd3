#pragma once
// The thin helper windows call to show how a conversation failed: the
// failure's text in a plain message box (nothing for a failure without text).

#include "core/conversation/Failure.h"

namespace ondrel {

void showFailure(const Failure &failure);

} // namespace ondrel
