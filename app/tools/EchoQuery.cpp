#include "tools/EchoQuery.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

namespace {
constexpr int kEchoCaption = 169; // "Echo"
constexpr int kMs = 411;          // "ms"
} // namespace

EchoQuery::EchoQuery(ClientSocket *socket, QObject *parent)
    : ToolConversation(socket, Strings::text(kEchoCaption), parent)
{
}

void EchoQuery::start(const QString &host, int port)
{
    m_received.clear();
    m_elapsed = -1;
    setComponentTimeOut(0);
    openTool(host, port);
}

QString EchoQuery::resultText() const
{
    return QString::number(m_elapsed) + u' ' + Strings::text(kMs);
}

void EchoQuery::connectedToServer()
{
    m_clock.start();
    sendRaw(m_probe);
}

void EchoQuery::rawData()
{
    m_received += std::exchange(pending(), QByteArray());
    if (m_received.size() < m_probe.size())
        return; // the rest of the probe may still come
    if (!m_received.startsWith(m_probe)) {
        // Not our probe. A silent server ends by the watchdog; one that sends more
        // than it was sent would restart the watchdog for ever.
        if (m_received.size() > m_probe.size())
            fail(Failure::Kind::BadReply, Strings::text(Str::Error));
        return;
    }
    m_elapsed = m_clock.elapsed();
    finish();
}

void EchoQuery::peerClosed()
{
    fail(Failure::Kind::Lost, Strings::text(Str::ServerDisconnected));
}

} // namespace ondrel
