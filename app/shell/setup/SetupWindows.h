#pragma once
// Factories of the setup dialog and its small editors.

namespace ondrel {

// Registers "TFSetup" (argument "page"), "TFField" and "TFChooseDir" with the window registry.
void registerSetupWindows();

} // namespace ondrel
