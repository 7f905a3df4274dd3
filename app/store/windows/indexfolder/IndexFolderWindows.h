#pragma once
// Window factories of the local mailbox index.

namespace ondrel {

// Registers "TFIndexFolder" (the open window when there is one, else a new one) and "TFSort" (the one
// sort dialog) with the WindowRegistry.
void registerIndexFolderWindows();

} // namespace ondrel
