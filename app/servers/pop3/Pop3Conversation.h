#pragma once
// What the POP3 sessions share: the login on command objects ("user", then
// "pass" only when the user name was taken; a greeting beginning "*" is an
// IMAP server's), commands that arm the watchdog and the socket's count-down
// while their reply is awaited, and the signals every POP3 window shows.
// With STARTTLS, "stls" (RFC 2595) goes before "user".

#include "core/conversation/Conversation.h"

namespace ondrel {

class Pop3Conversation : public Conversation {
    Q_OBJECT
public:
    using Conversation::Conversation;

    static bool isRefusal(const QByteArray &reply) { return reply.startsWith("-ERR"); }
    static bool isOk(const QByteArray &reply) { return reply.startsWith("+OK"); }
    // The server's text after "-ERR ".
    static QString serverText(const QByteArray &reply) { return QString::fromUtf8(reply.mid(5)); }

signals:
    // A status-bar text.
    void status(const QString &text);
    // A text the window shows in a plain message box.
    void showText(const QString &text);
    // The password was taken (the window sends 1500) / the user name or password refused (1513; failed() follows).
    void loggedIn();
    void passwordRefused();

protected:
    // The greeting line: judged, then the login; passState is the state number while PASS is out.
    void logIn(const QByteArray &greeting, const QByteArray &user, const QByteArray &password, int passState);
    // The text the failure of a refused login carries (atUser: the user name was refused).
    virtual QString refusalText(const QByteArray &reply, bool atUser) const;
    // PASS was taken (LoggedIn is set, loggedIn() emitted).
    virtual void loginAccepted(const QByteArray &passReply) = 0;
    // Sets state, counts down (watchdog, and the socket's count-down of waitTimeOutMs) and queues the command.
    void send(int state, const QByteArray &text, LineCommand::Handler done, LineCommand::BlockTest block = {},
              bool secret = false);
    // Nothing awaited: the count-downs stop.
    void stopCountDowns();
    int waitTimeOutMs = 0;

private:
    void sendUser(const QByteArray &user, const QByteArray &password, int passState);
};

} // namespace ondrel
