#pragma once
// The password check after a login: logs in to the POP3 or IMAP server of the
// settings with UserName/Password, learns the number of messages waiting and
// logs out. It reports; the main window shows the count or the failure.
//
// POP3: "user", then "pass" only when the user name was taken, then the count
// from the reply to "pass" (or "stat" when that reply carries none), "quit".
// IMAP: "1 login", "1 select inbox", "1 logout", every command tagged "1"; a
// refused select still counts as a login (the password was accepted), only the
// count is unknown then. Success sets LoggedIn; a refusal clears it.
// With STARTTLS: "stls" (POP3) or a tagged "starttls" (IMAP) before the login.

#include "core/conversation/TaggedConversation.h"

#include <optional>

namespace ondrel {

class CheckPassword : public TaggedConversation {
    Q_OBJECT
public:
    enum class Client { Pop3, Imap };

    // Takes ownership of socket.
    explicit CheckPassword(ClientSocket *socket, QObject *parent = nullptr);

    // Starts the check with the values of settings() (MailClient, MailHost, MailPort, TimeOut).
    void start();
    // Starts the check against host:port with the given client and account.
    void start(Client client, const QString &host, int port, const QString &user, const QString &password);

    Client client() const { return m_client; }
    // The message count of the last successful check; nullopt when the server told none.
    std::optional<int> messageCount() const { return m_count; }
    // The last reply line judged by the check.
    QByteArray lastReply() const { return m_lastReply; }
    // What the main window shows after a successful check: "Messages in server: 3" (POP3),
    // "Messages in server (INBOX): 3" (IMAP); empty when the count is unknown.
    QString countText() const;

    // An IMAP astring for user or password: a quoted string, or a literal when quoting cannot carry it.
    static bool needsLiteral(const QByteArray &value);
    static QByteArray quoted(const QByteArray &value);
    // The LOGIN command (without its tag and handler) with user and password as astrings.
    static TaggedCommand loginCommand(const QByteArray &user, const QByteArray &password);

signals:
    // The server accepted the password; the count is countText()'s number, -1 when unknown.
    void accepted(int count);
    // The server refused the user name or the password (after failed() with "Invalid password!").
    void refused();

protected:
    void replyLine(const QByteArray &line) override;
    void untaggedResponse(const ImapResponse &response) override;

private:
    void pop3User();
    void pop3Pass();
    void pop3Quit(const QByteArray &countReply);
    void imapLogin();
    void imapSelect();
    void refuse();
    void succeeded();
    Client m_client = Client::Pop3;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_lastReply;
    std::optional<int> m_count;
    std::optional<int> m_selectCount; // from the first untagged reply line to the select
    bool m_selectSeen = false;
};

} // namespace ondrel
