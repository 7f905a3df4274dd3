#include "tools/ToolConversation.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "core/config/Settings.h"

namespace ondrel {

ToolConversation::ToolConversation(ClientSocket *socket, const QString &caption, QObject *parent)
    : Conversation(socket, parent), m_caption(caption)
{
    setBusyCursor(true);
}

void ToolConversation::openTool(const QString &host, int port)
{
    setWatchdogInterval(settings().TimeOut);
    open(host, port, 1);
    expectRaw();
}

void ToolConversation::timeOut()
{
    const QString text = Strings::text(Str::TimeOut);
    emit timedOut();
    setShowErrors(false);
    fail(text); // closes, stops the timers and restores the cursor first
    setShowErrors(true);
    showInformation(m_caption, text);
}

} // namespace ondrel
