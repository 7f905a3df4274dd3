#pragma once
// The news server of the user's settings ("nntpserver" host and port, the
// "timeout"), with the mail user name and password for AUTHINFO.

#include "news/NntpConversation.h"

namespace ondrel {

NntpConversation::Server NewsServerSettings();

} // namespace ondrel
