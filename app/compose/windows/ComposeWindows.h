#pragma once
// Window factories of the composing side.

namespace ondrel {

// Registers "TFWriting" (a new window for every call; see TFWriting.h for its arguments).
void registerComposeWindows();

} // namespace ondrel
