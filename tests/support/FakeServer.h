#pragma once
// A scripted server on 127.0.0.1 (port 0: the system picks a free one) for
// conversation tests over a real socket. The script is a list of steps:
//   "S: text"   send text + CR LF
//   "S~ text"   send text + CR LF as separate writes of one byte each
//   "R: bytes"  send raw bytes (no line end added; \r \n \t escapes allowed)
//   "C: text"   wait for one line from the client (recorded; not compared)
//   "X"         close the connection
// Every byte the client sent is kept in received(). One client at a time.

#include <QByteArray>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace ondrel::test {

class FakeServer : public QObject {
    Q_OBJECT
public:
    explicit FakeServer(const QStringList &script, QObject *parent = nullptr);
    ~FakeServer() override;

    quint16 port() const;
    QByteArray received() const { return m_received; }
    QList<QByteArray> receivedLines() const;
    bool scriptDone() const { return m_step >= m_script.size(); }
    int connections() const { return m_connections; }

signals:
    void done();

private:
    void onNewConnection();
    void onReadyRead();
    void run();

    QTcpServer *m_server;
    QTcpSocket *m_client = nullptr;
    QStringList m_script;
    int m_step = 0;
    int m_connections = 0;
    QByteArray m_received;
    QByteArray m_pendingLine;
};

} // namespace ondrel::test
