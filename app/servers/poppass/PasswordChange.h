#pragma once
// The password-server dialogue: user, old password, new password, quit. Every
// reply is one line with a three-digit code; a code beginning with "2" goes on.
// A refusal ends with "Error! <server text>" and refused(); a silent or lost
// server fails without refused(); once the new password was accepted the change
// stands, so a missing goodbye still counts as success.

#include "core/conversation/Conversation.h"

namespace ondrel {

class PasswordChange : public Conversation {
    Q_OBJECT
public:
    enum State { Greeting = 0, AfterUser = 1, AfterPass = 2, AfterNewPass = 3, AfterQuit = 4 };

    // Takes ownership of socket.
    explicit PasswordChange(ClientSocket *socket, QObject *parent = nullptr);

    // Starts the change at host:port; false (after a message) when a value holds CR or LF.
    bool start(const QString &host, int port, const QString &user, const QString &oldPassword,
               const QString &newPassword);
    // True from start() until the conversation ended.
    bool running() const { return isRunning(); }
    // The server's text of the last refusal.
    QString refusal() const { return m_refusal; }
    // True when a text cannot travel as a command argument (holds CR or LF).
    static bool holdsLineBreak(const QString &text);

signals:
    // The server accepted the new password.
    void changed();
    // The server refused a command (the text after the code).
    void refused(const QString &text);

protected:
    void replyLine(const QByteArray &line) override;
    void peerClosed() override;
    void timeOut() override;

private:
    void send(const QByteArray &command, int nextState, bool secret = false);
    void succeed();

    QByteArray m_user;
    QByteArray m_old;
    QByteArray m_new;
    QString m_refusal;
};

} // namespace ondrel
