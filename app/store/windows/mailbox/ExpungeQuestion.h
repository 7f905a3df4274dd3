#pragma once
// The question a window puts before the messages marked deleted leave a
// mailbox file (asked when the DeleteQuestion setting is on).

namespace ondrel {

// "Ok to delete the selected messages?" in an information box with Yes and No; true for Yes.
bool AskExpungeQuestion();

} // namespace ondrel
