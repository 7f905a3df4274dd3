#pragma once
// What every news conversation shares (one connection per activity): the
// greeting (a reply other than 200/201, such as 400, 502 or a POP3 "+OK",
// ends it with "You can not read News in this server!"), MODE READER when
// the server answers the first reader command with 500 or 502 as a server in
// transit mode does (the command is sent again once), AUTHINFO USER/PASS when the
// server answers 480 (the refused command is sent again once), and the
// commands, each as a command object whose reply goes to its own handler.
// With STARTTLS: "STARTTLS" after the greeting, then "CAPABILITIES" over TLS, then the activity.
//
// It reports and never shows: status(), and failed() with the server's own
// text when a reply ends the activity.

#include "core/conversation/Conversation.h"

#include <QFile>
#include <QString>

namespace ondrel {

class NntpConversation : public Conversation {
    Q_OBJECT
public:
    using Conversation::Conversation;

    // Server, port, the watchdog and the credentials for AUTHINFO (empty user: 480 ends the activity).
    struct Server {
        QString host;
        int port = 119;
        int timeOutMs = 20000;
        QByteArray user, password;
        Security security = Security::None; // STARTTLS (RFC 4642) after the greeting, or TLS from the first byte
    };
    void setServer(const Server &server)
    {
        m_server = server;
        setSecurity(server.security);
    }
    const Server &server() const { return m_server; }

    // The first three digits of a reply, or -1.
    static int code(const QByteArray &reply);
    // The server's text of a reply: the line without its code.
    static QString serverText(const QByteArray &reply);

signals:
    void status(const QString &text);

protected:
    // Opens the connection; greeted() follows the accepted greeting.
    void connectToServer();
    virtual void greeted() = 0;
    // Sets state, restarts the watchdog and queues text; done gets the status line and, when block says a
    // block follows, its lines (stuffing undone).
    // blockCap: the most bytes the block may hold.
    void send(int state, const QByteArray &text, LineCommand::Handler done, LineCommand::BlockTest block = {},
              qsizetype blockCap = LineCommand::DefaultBlockCap);
    // Not running, and file created (truncated) at path for writing.
    bool idleWithFile(QFile &file, const QString &path);
    // Ends with the server's text (Refused).
    void refuse(const QByteArray &reply);
    // QUIT in state; its reply (or the server's close) ends the activity: quitDone().
    void quit(int state = ClosingState);
    // The activity is over; default: finish().
    virtual void quitDone() { finish(); }
    void replyLine(const QByteArray &line) override;
    void peerClosed() override;

private:
    QList<LineCommand> authCommands();

    Server m_server;
    bool m_readerChecked = false;
    bool m_quitting = false;
};

} // namespace ondrel
