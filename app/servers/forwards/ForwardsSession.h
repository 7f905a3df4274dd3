#pragma once
// The forwards-server dialogue: "forward" user, "pass", then either "show"
// (list mode) or "eraseall" and one "add" per address (save mode), then "quit".
// A reply code from 400 to 599 is a refusal. Every ending emits done(after)
// telling the window what to do next.

#include "core/conversation/Conversation.h"

#include <QStringList>

namespace ondrel {

class ForwardsSession : public Conversation {
    Q_OBJECT
public:
    enum State {
        Greeting = 0, AfterForward = 1, AfterPassList = 2, AfterShow = 3, AfterPassSave = 4,
        AfterEraseAll = 5, AfterAdd = 6, AfterQuitList = 10, AfterQuitSave = 11
    };
    enum class Mode { List, Save };
    enum class After { KeepOpen, CancelOnly, CloseWindow };

    // Takes ownership of socket.
    explicit ForwardsSession(ClientSocket *socket, QObject *parent = nullptr);
    ~ForwardsSession() override;

    // Fetches the list from host:port for user (Password from settings, asked for when not logged in).
    bool startList(const QString &host, int port, const QString &user);
    // Replaces the server's list with addresses (no empty entries); an empty list only erases.
    bool startSave(const QString &host, int port, const QString &user, const QStringList &addresses);
    Mode mode() const { return m_mode; }
    bool running() const { return isRunning(); }
    // Ends a running conversation at once: connection closed, nothing shown, no done().
    void abandon();
    // The watchdog and count-down interval in ms (the TimeOut setting).
    void setTimeOutMs(int ms);

signals:
    // The list the server showed.
    void listed(const QStringList &addresses);
    void done(ondrel::ForwardsSession::After after);

protected:
    void replyLine(const QByteArray &line) override;
    void peerClosed() override;
    void timeOut() override;

private:
    bool start(const QString &host, int port, const QString &user);
    void send(const QByteArray &command, int nextState, bool secret = false);
    // Ends with a failure: text shown (none when empty), then done(after).
    void endWith(Failure::Kind kind, const QString &text, After after);
    void succeed(After after);
    // done(after), once per conversation.
    void emitDone(After after);
    void askPassword();
    void sendNextAdd();
    void showReply(const QByteArray &line);

    Mode m_mode = Mode::List;
    QByteArray m_user;
    QStringList m_addresses;
    int m_nextLine = 0;
    bool m_eraseOnly = false;
    bool m_doneSent = false;
    int m_timeOutMs = 0;
    QList<QByteArray> m_listLines;
};

} // namespace ondrel
