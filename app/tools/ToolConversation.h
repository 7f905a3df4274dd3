#pragma once
// The common ground of the finger, echo and time conversations: the watchdog
// of the timeout setting and raw framing (every received byte goes to the
// subclass). The windows show a time-out in an information box titled with
// caption() (showToolFailure), other failures as plain messages.

#include "core/conversation/Conversation.h"

#include <QString>

namespace ondrel {

class ToolConversation : public Conversation {
    Q_OBJECT
public:
    // Takes ownership of socket; caption titles the time-out box.
    ToolConversation(ClientSocket *socket, const QString &caption, QObject *parent = nullptr);
    QString caption() const { return m_caption; }

protected:
    // Opens host:port with the watchdog at the timeout setting and raw framing.
    void openTool(const QString &host, int port);
    void replyLine(const QByteArray &) override {}

private:
    QString m_caption;
};

} // namespace ondrel
