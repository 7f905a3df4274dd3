#pragma once
// A scripted server on 127.0.0.1 (port 0: the system picks a free one) for
// conversation tests over a real socket. The script is a list of steps:
//   "S: text"   send text + CR LF in one write
//   "S~ text"   send text + CR LF one byte per write
//   "R: bytes"  send raw bytes in one write (no line end added)
//   "C: text"   the client must send exactly text + CR LF
//   "C~ text*"  the same, where a trailing "*" matches any rest of the line
//   "X"         close the connection (a later connection goes on with the next step)
// Texts may hold the escapes \r \n \t and \\. Each write is made from its own
// timer tick, about a millisecond apart, so that the pieces reach the client as
// separate receives.
//
// The server is strict: a client line that differs from the script, a line that
// comes while the script is sending or after it has ended, a line left
// unfinished when the client closes, and a malformed step fail the running test
// at once (QTest::qFail, naming the step, what was expected and what came).
// Steps still undone when the server is destroyed fail the test too, unless it
// has failed already; finished() and report() let a test check earlier:
//   QTRY_VERIFY2(server.finished(), server.report());
// Every byte the client sent is kept in received(). One client at a time.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace ondrel::test {

class FakeServer : public QObject {
    Q_OBJECT
public:
    explicit FakeServer(const QStringList &script, QObject *parent = nullptr);
    ~FakeServer() override;

    quint16 port() const;
    QByteArray received() const { return m_received; }
    QList<QByteArray> receivedLines() const;
    // Every step played (the client may not have read the last bytes yet).
    bool scriptDone() const { return m_step >= m_steps.size(); }
    // Every step played and nothing went wrong.
    bool finished() const { return scriptDone() && m_problems.isEmpty(); }
    // Where the script stands and each fault found, for a failure message.
    QByteArray report() const;
    int connections() const { return m_connections; }

signals:
    void done();

private:
    struct Step {
        enum Kind { Expect, ExpectPattern, Send, SendBytes, Raw, Close, Invalid } kind;
        QByteArray bytes; // what is sent, or the expected line without its CR LF
        QString text;     // the step as written
    };

    void onNewConnection();
    void onReadyRead();
    void onDisconnected();
    void run();
    void tick();
    void announceDone();
    bool matches(const Step &step, const QByteArray &line) const;
    void problem(const QByteArray &text);
    QByteArray where() const;

    QTcpServer *m_server;
    QTcpSocket *m_client = nullptr;
    QTimer *m_timer;
    QList<Step> m_steps;
    int m_step = 0;
    qsizetype m_byte = 0; // the next byte of a one-byte-per-write step
    int m_connections = 0;
    QByteArray m_received;
    QByteArray m_pendingLine;
    QList<QByteArray> m_problems;
    bool m_clientClosed = false;
    bool m_doneSent = false;
};

} // namespace ondrel::test
