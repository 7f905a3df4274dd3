#pragma once
// An echo round trip: sends the probe ("echo" CR LF) and times, in
// milliseconds, how long the server takes to send it back (in one piece or
// several). More bytes back than were sent, not beginning with the probe, fail.

#include "tools/ToolConversation.h"

#include <QElapsedTimer>

namespace ondrel {

class EchoQuery : public ToolConversation {
    Q_OBJECT
public:
    static QByteArray defaultProbe() { return QByteArrayLiteral("echo\r\n"); }

    // Takes ownership of socket.
    explicit EchoQuery(ClientSocket *socket, QObject *parent = nullptr);

    // The text sent and expected back (defaultProbe() unless changed).
    void setProbe(const QByteArray &probe) { m_probe = probe; }
    QByteArray probe() const { return m_probe; }
    // Starts the round trip to host:port.
    void start(const QString &host, int port);
    // Milliseconds of the last completed round trip (-1 before).
    qint64 elapsedMs() const { return m_elapsed; }
    // The result as shown: the milliseconds, a blank and "ms".
    QString resultText() const;

protected:
    void connectedToServer() override;
    void rawData() override;
    void peerClosed() override;

private:
    QByteArray m_probe = defaultProbe();
    QByteArray m_received;
    QElapsedTimer m_clock;
    qint64 m_elapsed = -1;
};

} // namespace ondrel
