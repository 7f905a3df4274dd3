#pragma once
// The POP3 server index window ("At request"): messages stay on the server,
// the grid lists them and a message is fetched when the user opens it. The
// window shows what its Pop3Session reports, asks the deletion question, and
// opens, raises, closes and messages the reading windows.
//
// Closing and Refresh commit the rows marked deleted (one DELE each) and end
// with QUIT; the window goes (or reconnects after the pause) once the QUIT
// was answered, a time-out or a lost connection ending the wait too.

#include "servers/windows/pop3/ServerIndexWindow.h"

#include "platform/Hourglass.h"

#include <optional>

namespace ondrel {

class ClientSocket;
class Pop3Session;
class TFProgress;
struct Failure;

class TFIndex : public ServerIndexWindow {
    Q_OBJECT
public:
    // socket: the connection to use (tests); null: a TCP socket.
    explicit TFIndex(ClientSocket *socket = nullptr, QWidget *parent = nullptr);
    ~TFIndex() override;

    Pop3Session &session() { return *CSReadMail; }
    // The pause between QUIT and the new connection of Refresh (4000 ms).
    int refreshPauseMs = 4000;

    void BReadClick() override;
    void BDeleteClick() override;
    void BUndeleteClick() override;
    void BRefreshClick() override;

    TFProgress *Progress;
    Pop3Session *CSReadMail;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void gotoMessage(int sender, qint64 number) override;

private:
    enum class Ending { None, Closing, Refreshing };
    void connectToServer();
    bool fetch(qint64 number);
    // Commits the marked deletions (after the question) and quits; then closes or reconnects.
    void endSession(Ending how);
    void sessionEnded();
    void sessionFailed(const Failure &failure);

    bool m_shown = false;
    bool m_canClose = false;
    Ending m_ending = Ending::None;
    std::optional<Hourglass> m_cursor;
};

} // namespace ondrel
