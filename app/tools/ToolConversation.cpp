#include "tools/ToolConversation.h"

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

} // namespace ondrel
