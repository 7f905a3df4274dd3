#include "news/NewsServerSettings.h"

#include "core/config/Settings.h"

namespace ondrel {

NntpConversation::Server NewsServerSettings()
{
    const Settings &s = settings();
    return {s.NewsHost, s.NewsPort, s.TimeOut, s.UserName.toUtf8(), s.Password.toUtf8(), s.NewsSecurity};
}

} // namespace ondrel
