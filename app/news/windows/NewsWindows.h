#pragma once
// Window factories of the news windows.

namespace ondrel {

// Registers "TFNetNews" (the open window when there is one, else a new one) and "TFIndexNN" (args: "group";
// a new window each time) with the WindowRegistry.
void registerNewsWindows();

} // namespace ondrel
