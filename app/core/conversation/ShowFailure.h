#pragma once
// The thin helper windows call to show how a conversation failed: the
// failure's text in a plain message box (nothing for a failure without text).
// A refused server certificate is shown with the offer "Trust this certificate
// for this server" (never the default); when the user takes it, the
// fingerprint goes to the profile's trust store and showFailure returns true:
// the window then connects again.

#include "core/conversation/Failure.h"

namespace ondrel {

bool showFailure(const Failure &failure);

} // namespace ondrel
