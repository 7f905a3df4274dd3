#pragma once
// Window factories of the password change and forwards windows.

namespace ondrel {

// Registers "TFPoppass", "TFForw", "TFDlgPass", "TFIndex", "TFIndexll", "TFIdximap" and "TFStdDlg" with the WindowRegistry (a factory returns the live window
// of its class when there is one, else a new one) and installs TFDlgPass as the forwards password prompter.
void registerServerWindows();

} // namespace ondrel
