#pragma once
// Window factories of the local mailbox index.

#include "platform/windows/WindowRegistry.h"

namespace ondrel {

// Registers "TFIndexFolder" (the open window when there is one, else a new one) and "TFSort" (the one
// sort dialog) with the WindowRegistry.
void registerIndexFolderWindows();

// Creates the reading window for args (indexHandle, number, count, file) through the "TFReading" factory
// (registered by the reading window's library); registered with the WindowRegistry. Null without one.
QWidget *OpenReaderWindow(const WindowArgs &args);

} // namespace ondrel
