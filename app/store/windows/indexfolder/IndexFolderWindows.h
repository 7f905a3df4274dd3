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
// OpenReaderWindow, captioned "Reading message:" + " " + number, centred and shown: its handle, 0 when none was made.
int ShowReaderWindow(const WindowArgs &args);

} // namespace ondrel
