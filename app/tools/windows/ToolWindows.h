#pragma once
// Registers the factories of the network tool windows with WindowRegistry.

namespace ondrel {

// TFFinger, TFNSLookup, TFEcho and TFTimeServer, each over a TCP socket.
void registerToolWindows();

} // namespace ondrel
