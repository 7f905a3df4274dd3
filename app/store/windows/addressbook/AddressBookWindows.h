#pragma once
// Window factories of the address book and signature windows.

namespace ondrel {

// Registers "TFAddressBook", "TFAddresses" (argument "page": 0 To, 1 Cc, 2 Bcc), "TFabentry" (argument
// "address") and "TFEditSgn" with the WindowRegistry. A factory returns the live window of its class when
// there is one, else a new one; the caller shows it (TFAddresses and TFabentry with open()).
void registerAddressBookWindows();

} // namespace ondrel
