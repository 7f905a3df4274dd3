#pragma once
// The password check after a login: logs in to the POP3 or IMAP server of the
// settings with UserName/Password, reports the number of messages waiting and
// logs out. Success sets LoggedIn; a refusal clears it.

#include "core/conversation/Conversation.h"

namespace ondrel {

class CheckPassword : public Conversation {
    Q_OBJECT
public:
    enum class Client { Pop3, Imap };

    // Takes ownership of socket.
    explicit CheckPassword(ClientSocket *socket, QObject *parent = nullptr);

    // Starts the check with the values of settings() (MailClient, MailHost, MailPort, TimeOut).
    void start();
    // Starts the check against host:port with the given client and account.
    void start(Client client, const QString &host, int port, const QString &user, const QString &password);

    // The message count of the last successful check (-1 before).
    int messageCount() const { return m_count; }
    // The last reply line judged by the check.
    QByteArray lastReply() const { return m_lastReply; }

    // An IMAP astring for user or password: a quoted string, or a literal prefix
    // "{n}" (then the bytes follow after the server's continuation) when quoting cannot carry it.
    static bool needsLiteral(const QByteArray &value);
    static QByteArray quoted(const QByteArray &value);

signals:
    // The server accepted the password; count is the number of messages waiting.
    void accepted(int count);
    // The server refused the password.
    void refused();

protected:
    void replyLine(const QByteArray &line) override;
    void peerClosed() override;

private:
    void pop3(const QByteArray &line);
    void imap(const QByteArray &line);
    void sendImapLogin();
    void succeed();
    void refuse();
    bool send(const QByteArray &command, bool secret = false);

    Client m_client = Client::Pop3;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_lastReply;
    QList<QByteArray> m_selectLines;
    QList<QByteArray> m_loginPieces;   // the parts of a login that carries literals
    int m_count = -1;
};

} // namespace ondrel
