#pragma once
// An in-process ClientSocket for unit tests of conversations: the test plays
// the server, feeding reply bytes split anywhere and reading back what the
// client wrote. Events are delivered synchronously, except the outcome of
// open(), which comes from a queued call so the caller can connect first.

#include "platform/ClientSocket.h"

namespace ondrel::test {

class FakeSocket : public ClientSocket {
    Q_OBJECT
public:
    explicit FakeSocket(QObject *parent = nullptr);

    // --- the client's side
    void open() override;
    bool isConnected() const override { return m_connected; }
    QByteArray read(qint64 max) override;
    qint64 bytesAvailable() const override { return m_inbox.size(); }
    qint64 write(const QByteArray &bytes) override;
    void close() override;
    QString localAddress() const override { return m_connected ? QStringLiteral("127.0.0.1") : QString(); }
    void startTls() override;
    bool isEncrypted() const override { return m_encrypted; }

    // --- the test's (server's) side
    bool autoConnect = true;          // open() connects on the next event-loop turn
    void failNextOpen(const QString &text) { m_failText = text; }
    void connectNow();                // completes a pending open()
    void serverSends(const QByteArray &bytes);                  // one receive
    void serverSendsSplit(const QByteArray &bytes, int pieceSize); // several receives
    void serverSendsAt(const QByteArray &bytes, const QList<int> &cuts); // receives cut at these offsets
    void serverCloses();
    void fireTimeOut() { emit timedOut(); }
    QByteArray written() const { return m_written; }
    QByteArray takeWritten();
    int openCount = 0;
    int closeCount = 0;

private:
    QByteArray m_inbox;
    QByteArray m_written;
    QString m_failText;
    bool m_connected = false;
    bool m_pending = false;
    bool m_encrypted = false;
};

} // namespace ondrel::test
