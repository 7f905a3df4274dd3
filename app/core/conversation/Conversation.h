#pragma once
// The common mechanics of every server conversation.
//
// A conversation owns its ClientSocket, a state number, a watchdog timer
// (restarted on every receive; a time-out when the server stays silent), an
// optional keep-alive with a busy flag, the busy cursor and a receive buffer.
// It reports and never shows: a successful end is finished(), every other end
// is failed(Failure) with a kind and the user's text; the window (or
// showFailure) shows it.
//
// Replies are handed over only when whole, however the server's bytes were
// split, by the framing the subclass chooses from inside its handlers (bytes
// already received are framed by the new mode at once):
//   Line       one line, its end removed                       -> replyLine()
//   MultiLine  the lines of a block up to ".", dot-stuffing undone -> replyLines()
//   Bulk       the bytes of a block up to ".", as received, into a device -> bulkDone()
//   Raw        every received byte as it comes                 -> rawData()
//   Smtp       one SMTP reply with its continuation lines      -> smtpReply()
//   Imap       one IMAP response with its literals             -> imapResponse()
// Every mode has a cap (a line of 1 MiB, an SMTP reply of 64 KiB, an IMAP
// response of 4 MiB beside streamed literals, raw data of 1 MiB not taken, a command object's
// block of 256 MiB or the cap the command sets):
// more is a BadReply failure, never unbounded memory.
//
// Line commands: command() queues a command object whose reply (a status line,
// and a dot block when its predicate says so) goes to the object's own handler,
// never to replyLine(). Objects are sent one at a time, each after the reply of
// the one before. The keep-alive is such an object, so it never touches the
// subclass's state nor takes another command's reply. An authenticator
// (NNTP's 480) runs its commands and sends the refused command again, once.
//
// State 100 is the closing state: a close by the server then counts as success.
//
// Security: with TLS the socket's handshake comes before connectedToServer();
// with STARTTLS the subclass sends its upgrade command and calls upgradeToTls()
// on the server's yes. Every byte received before the handshake is dropped then
// (a server, or someone between, may have sent replies ahead that would be taken
// as answers to commands sent over TLS). A refused STARTTLS or a failed upgrade
// ends the conversation (Tls, "The server does not offer TLS."). The server's
// certificate is checked against the system's CA store with the host name, and
// against the fingerprint the user trusts for host:port (the profile's trust
// store, or setTrustedFingerprint()); a refusal is a Tls failure naming the
// certificate, sent before any login command.

#include "core/conversation/Failure.h"
#include "core/conversation/Security.h"
#include "core/framing/DotBlockFramer.h"
#include "core/framing/ImapResponseFramer.h"
#include "core/framing/LineFramer.h"
#include "core/framing/SmtpReplyFramer.h"
#include "platform/ClientSocket.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>

class QTimer;

namespace ondrel {

class Hourglass;
class Progress;

// A command whose reply goes to its own handler (POP3, SMTP status lines, NNTP).
struct LineCommand {
    using BlockTest = std::function<bool(const QByteArray &status)>;
    using Handler = std::function<void(const QByteArray &status, const QList<QByteArray> &block)>;

    static constexpr qsizetype DefaultBlockCap = DotBlockFramer::DefaultBlockCap;

    QByteArray text;   // without CR LF
    bool secret = false;
    BlockTest hasBlock; // after this status line a dot block follows (null: never)
    Handler done;       // the status line, and the block's lines (dot-stuffing undone)
    qsizetype blockCap = DefaultBlockCap; // a longer block ends the conversation (BadReply)
};

class Conversation : public QObject {
    Q_OBJECT
public:
    enum class Framing { Line, MultiLine, Bulk, Raw, Smtp, Imap };
    static constexpr int ClosingState = 100;
    static constexpr qsizetype RawCap = 1 << 20;

    // Takes ownership of socket.
    explicit Conversation(ClientSocket *socket, QObject *parent = nullptr);
    ~Conversation() override;

    ClientSocket *socket() const { return m_socket; }
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }

    // Watchdog interval in milliseconds (the timeout setting); 0 = none.
    void setWatchdogInterval(int ms);
    // Starts the watchdog again (a command was sent), or stops it (the conversation is idle and a
    // receive should not count down until the next command).
    void armWatchdog() { restartWatchdog(); }
    void stopWatchdog();
    // The socket's own count-down in seconds; 0 = off.
    void setComponentTimeOut(int seconds);
    // Keep-alive: every ms, when not busy, connected and no command object waits, sends command
    // as a command object of its own; its reply is taken and dropped.
    void setKeepAlive(int ms, const QByteArray &command);
    QByteArray keepAliveCommand() const { return m_keepAliveCommand; }
    void setBusy(bool busy) { m_busy = busy; }
    bool busy() const { return m_busy; }
    // Where bulk transfers report progress (not owned; may be null).
    void setProgress(Progress *progress) { m_progress = progress; }
    // Show the busy cursor from open() until the conversation ends.
    void setBusyCursor(bool on) { m_wantCursor = on; }
    // Takes the busy cursor away while the user is asked something, and brings it back.
    void holdBusyCursor(bool shown);
    // A transcript of the conversation: "C: " / "S: " per line as framed, secrets masked.
    void setTranscript(QIODevice *device) { m_transcript = device; }

    void setSecurity(Security security) { m_security = security; }
    Security security() const { return m_security; }
    // The fingerprint trusted for this conversation's server instead of the profile's trust store's.
    void setTrustedFingerprint(const QByteArray &hex) { m_trustedOverride = hex; }
    // The connection is encrypted now (for the lock in a window's status).
    bool isEncrypted() const { return !m_ended && m_socket->isEncrypted(); }
    // Switches the open connection to TLS: every byte received so far and not framed is dropped,
    // the framers start afresh, and then() runs once the handshake and the certificate check passed.
    void upgradeToTls(std::function<void()> then);
    // STARTTLS of a line protocol: sends text as a command object; a status line accepted() takes
    // is followed by upgradeToTls(then), any other ends the conversation (Tls, "The server does not offer TLS.").
    void startTlsCommand(const QByteArray &text, LineCommand::BlockTest accepted, std::function<void()> then);
    // STARTTLS of SMTP, after the greeting: "ehlo name"; when the reply announces STARTTLS,
    // "starttls", and on its 220 the upgrade and "ehlo name" again, whose reply goes to then().
    // No EHLO, no STARTTLS in its reply or no 220: the conversation ends ("The server does not
    // offer TLS."); it never falls back to HELO. Until then() the replies go to none but this.
    void startTlsSmtp(const QByteArray &ehloName, std::function<void(const SmtpReply &ehloReply)> then);
    // Ends the conversation because the upgrade is refused or impossible.
    void failNoTls();

    // Starts connecting; the state is set to firstState. Outcome: connectedToServer() or a failure.
    void open(const QString &host, int port, int firstState = 1);
    bool isOpen() const;
    // Between open() and the end (finished or failed).
    bool isRunning() const { return m_running; }

    // Sends text + CR LF. Text holding CR or LF is never sent: the conversation fails (Local).
    // A write that the socket does not take fails it too (Lost). secret: the transcript shows only the first word.
    bool sendCommand(const QByteArray &text, bool secret = false);
    // Sends bytes as they are (bulk data, a literal, a command with another line end); never checked for CR LF.
    bool sendRaw(const QByteArray &bytes, bool secret = false);

    // Queues a command object (sent when the ones before it are answered; at once while pipelining).
    void command(LineCommand cmd);
    // Pipelining (RFC 2449): command objects go out as they are queued, the replies are matched in order.
    void setPipelining(bool on) { m_pipelining = on; }
    bool pipelining() const { return m_pipelining; }
    // Command objects sent or waiting.
    int pendingCommands() const { return int(m_commands.size()); }
    // For a status line that asks for authentication (NNTP "480"), the commands that
    // authenticate; the refused command is then sent again once.
    void setAuthenticator(LineCommand::BlockTest needsAuth, std::function<QList<LineCommand>()> commands);

    Framing framing() const { return m_framing; }
    // The framing open() starts with (Line unless told).
    void setOpenFraming(Framing f) { m_openFraming = f; }
    void expectLine() { m_framing = Framing::Line; }
    void expectMultiLine();
    // Bulk data into out (not owned) until the line "."; expectedSize drives the progress gauge.
    // keepTerminator: the final "." line is written too. Byte-stuffed lines are written as received.
    void expectBulk(QIODevice *out, qint64 expectedSize, bool keepTerminator = false);
    void expectRaw() { m_framing = Framing::Raw; }
    void expectSmtp() { m_framing = Framing::Smtp; }
    void expectImap() { m_framing = Framing::Imap; }
    // Literals larger than threshold go to the device sink picks (IMAP message bodies).
    void setImapLiteralSink(qint64 threshold, ImapResponseFramer::LiteralSink sink);
    qint64 bulkReceived() const;
    // Bytes received and not framed yet (Raw mode callers consume from here).
    QByteArray &pending() { return m_buffer; }

    // Ends successfully: closes the socket, stops the timers, restores the cursor, emits finished().
    void finish();
    // Ends with a failure: closes, stops, restores, emits failed(). Nothing is shown.
    void fail(Failure::Kind kind, const QString &text);
    bool isEnded() const { return m_ended; }
    // Ends a running conversation at once and quietly (the window is going): a Local failure without text.
    void abandon();
    // The failure the conversation ended with (kind Local and no text when none).
    const Failure &failure() const { return m_failure; }

signals:
    void failed(const ondrel::Failure &failure);
    void finished();
    void timedOut();

protected:
    virtual void connectedToServer() {}
    virtual void replyLine(const QByteArray &line) = 0;
    virtual void replyLines(const QList<QByteArray> &lines) { Q_UNUSED(lines); }
    virtual void bulkDone() {}
    virtual void rawData() {}
    virtual void smtpReply(const SmtpReply &reply) { Q_UNUSED(reply); }
    virtual void imapResponse(const ImapResponse &response) { Q_UNUSED(response); }
    // The peer closed the connection before finish(): success in the closing state,
    // else a Lost failure with "Disconnected from server!".
    virtual void peerClosed();
    // The watchdog or the component count-down fired; default: a TimedOut failure with "Time Out!".
    virtual void timeOut();
    // The conversation is ending (either way), before finished() or failed(): last chance for subclasses.
    virtual void ending() {}
    // The keep-alive timer fired while nothing is outstanding; default: the keep-alive command as a command object.
    virtual void sendKeepAlive();

private:
    struct Pending {
        LineCommand cmd;
        bool sent = false;
        bool inBlock = false;
        bool reissued = false;
        QByteArray status;
        QList<QByteArray> block;
        qsizetype blockBytes = 0;
    };

    void onConnected();
    void onEncrypted();
    void onTlsFailed(const QString &text);
    void resetFraming();
    void onOpenFailed(const QString &text);
    void onReadyRead();
    void onKeepAlive();
    void process();
    bool processCommand();
    void commandAnswered();
    void sendNextCommand();
    void framerFailed(const FramerStatus &framer);
    void transmit(Pending &p);
    template <typename Framer, typename Unit, typename Handle>
    bool frameOne(Framer &framer, Unit unit, Handle handle);
    void stopTimers();
    void restartWatchdog();
    void logSent(const QByteArray &bytes, bool secret);
    void logReceived(const QByteArray &bytes);
    void end();

    ClientSocket *m_socket;
    int m_state = 0;
    Security m_security = Security::None;
    QString m_host;
    int m_port = 0;
    QByteArray m_trustedOverride;
    bool m_upgrading = false;
    std::function<void()> m_afterTls;
    std::function<void(const SmtpReply &)> m_smtpHook; // while startTlsSmtp() runs
    QTimer *m_watchdog;
    QTimer *m_keepAlive;
    QByteArray m_keepAliveCommand;
    bool m_busy = false;
    bool m_pipelining = false;
    bool m_processing = false;
    bool m_ended = false;
    bool m_running = false;
    bool m_wantCursor = false;
    std::unique_ptr<Hourglass> m_cursor;
    Progress *m_progress = nullptr;
    QPointer<QIODevice> m_transcript;
    QByteArray m_logPartial;            // received bytes of a line not yet logged
    Failure m_failure;

    Framing m_framing = Framing::Line;
    Framing m_openFraming = Framing::Line;
    QByteArray m_buffer;
    LineFramer m_line;
    DotBlockFramer m_block;
    bool m_blockStarted = false;
    QList<QByteArray> m_lines;          // MultiLine gathering
    qint64 m_bulkExpected = 0;
    SmtpReplyFramer m_smtp;
    ImapResponseFramer m_imap;

    std::deque<Pending> m_commands;
    LineFramer m_commandLine;
    DotBlockFramer m_commandBlock;
    LineCommand::BlockTest m_needsAuth;
    std::function<QList<LineCommand>()> m_authCommands;
};

} // namespace ondrel
