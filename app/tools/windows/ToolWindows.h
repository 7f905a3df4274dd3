#pragma once
// Registers the factories of the network tool windows with WindowRegistry.

namespace ondrel {

// TFFinger, TFNSLookup, TFEcho and TFTimeServer, each over a TCP socket; the dial-up window
// TFRAS, the socket information window TFWInsockInfo and the about box TAboutBoxDlg.
void registerToolWindows();

} // namespace ondrel
