#pragma once
// Asking for the password when the forwards server wants it and nobody is logged
// in. The program's TFDlgPass is installed at start-up; without a prompter the
// question goes through Dialogs as a masked input box. The answer becomes Password.

#include <functional>

namespace ondrel {

using ForwardsPasswordPrompter = std::function<void()>;

// Installs the prompter (an empty function restores the Dialogs input box).
void setForwardsPasswordPrompter(ForwardsPasswordPrompter prompter);
// Asks for the password and stores the answer in settings().Password.
void AskForwardsPassword();

} // namespace ondrel
