#pragma once
// The common mechanics of every server conversation.
//
// A conversation owns its ClientSocket, a state number, a watchdog timer
// (restarted on every receive; "Time Out!" when the server stays silent), an
// optional keep-alive timer with a busy flag, and a receive buffer. Replies are
// handed to the subclass only when whole, however the bytes were split:
//   Line      one line, CR LF (or LF) removed                -> replyLine()
//   MultiLine lines up to a line "." (not included)           -> replyLines()
//   Bulk      bytes up to CR LF "." CR LF, written to a device -> bulkDone()
//   Raw       every received byte as it comes                 -> rawData()
// The subclass switches the framing from inside its handlers; bytes already
// received are framed by the new mode at once. Failures of any kind (open,
// time-out, lost connection, refusals the subclass reports) are shown through
// Dialogs unless setShowErrors(false), and emitted as failed(text); a
// successful end is finished(). State 100 is the closing state.

#include "platform/ClientSocket.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>


class QTimer;

namespace ondrel {

class Hourglass;
class Progress;

class Conversation : public QObject {
    Q_OBJECT
public:
    enum class Framing { Line, MultiLine, Bulk, Raw };
    static constexpr int ClosingState = 100;

    // Takes ownership of socket.
    explicit Conversation(ClientSocket *socket, QObject *parent = nullptr);
    ~Conversation() override;

    ClientSocket *socket() const { return m_socket; }
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }

    // Watchdog interval in milliseconds (the timeout setting); 0 = none.
    void setWatchdogInterval(int ms);
    // The socket's own count-down in seconds; 0 = off.
    void setComponentTimeOut(int seconds);
    // Keep-alive: every ms, when not busy and connected, sends command; its reply is discarded.
    void setKeepAlive(int ms, const QByteArray &command, int keepAliveState = 9);
    void setBusy(bool busy) { m_busy = busy; }
    bool busy() const { return m_busy; }
    // Where bulk transfers report progress (not owned; may be null).
    void setProgress(Progress *progress) { m_progress = progress; }
    // Show the busy cursor from open() until the conversation ends.
    void setBusyCursor(bool on) { m_wantCursor = on; }
    void setShowErrors(bool on) { m_showErrors = on; }
    // A transcript of the conversation ("C: " / "S: " lines); secret arguments are masked.
    void setTranscript(QIODevice *device) { m_transcript = device; }

    // Starts connecting; the state is set to firstState. Outcome: connectedToServer() or a failure.
    void open(const QString &host, int port, int firstState = 1);
    bool isOpen() const;

    // Sends text + CR LF. Text holding CR or LF is refused with a message and nothing is sent.
    // secret: the transcript shows only the first word.
    bool sendCommand(const QByteArray &text, bool secret = false);
    // Sends bytes as they are (bulk data, a command with another line end).
    bool sendRaw(const QByteArray &bytes);

    Framing framing() const { return m_framing; }
    void expectLine() { m_framing = Framing::Line; }
    void expectMultiLine();
    // Bulk data into out (not owned) until CR LF "." CR LF; expectedSize drives the progress gauge.
    // keepTerminator: the final "." line is written too.
    void expectBulk(QIODevice *out, qint64 expectedSize, bool keepTerminator = false);
    void expectRaw() { m_framing = Framing::Raw; }
    qint64 bulkReceived() const { return m_bulkCount; }
    // Bytes received and not framed yet (Raw mode callers consume from here).
    QByteArray &pending() { return m_buffer; }

    // Ends successfully: closes the socket, stops the timers, restores the cursor, emits finished().
    void finish();
    // Ends with a failure: closes, stops, restores, shows text (unless empty), emits failed(text).
    void fail(const QString &text);
    bool isEnded() const { return m_ended; }

signals:
    void failed(const QString &text);
    void finished();
    void timedOut();

protected:
    virtual void connectedToServer() {}
    virtual void replyLine(const QByteArray &line) = 0;
    virtual void replyLines(const QList<QByteArray> &lines) { Q_UNUSED(lines); }
    virtual void bulkDone() {}
    virtual void rawData() {}
    // The peer closed the connection before finish(); default: failed with "Disconnected from server!".
    virtual void peerClosed();
    // The watchdog or the component count-down fired; default: failed with "Time Out!".
    virtual void timeOut();

private:
    void onConnected();
    void onOpenFailed(const QString &text);
    void onReadyRead();
    void onKeepAlive();
    void process();
    bool takeLine(QByteArray *line);
    void stopTimers();
    void restartWatchdog();
    void log(const char *who, const QByteArray &bytes);
    void end();

    ClientSocket *m_socket;
    int m_state = 0;
    QTimer *m_watchdog;
    QTimer *m_keepAlive;
    QByteArray m_keepAliveCommand;
    int m_keepAliveState = 9;
    int m_keepAliveOutstanding = 0;
    bool m_busy = false;
    bool m_processing = false;
    bool m_ended = false;
    bool m_wantCursor = false;
    bool m_showErrors = true;
    std::unique_ptr<Hourglass> m_cursor;
    Progress *m_progress = nullptr;
    QPointer<QIODevice> m_transcript;

    Framing m_framing = Framing::Line;
    QByteArray m_buffer;
    qsizetype m_scanFrom = 0;          // where the search for the next line end resumes
    QList<QByteArray> m_lines;         // MultiLine gathering
    QIODevice *m_bulkOut = nullptr;
    qint64 m_bulkExpected = 0;
    qint64 m_bulkCount = 0;
    bool m_bulkKeepTerminator = false;
    QByteArray m_bulkTail;             // last bytes seen, to find the terminator across receives
    bool m_bulkAtLineStart = true;
};

} // namespace ondrel
