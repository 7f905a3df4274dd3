#pragma once
// The POP3 server index window ("At request"): messages stay on the server,
// the grid lists them and a message is fetched when the user opens it. The
// window shows what its Pop3Session reports, asks the deletion question, and
// opens, raises, closes and messages the reading windows.
//
// Closing and Refresh commit the rows marked deleted (one DELE each) and end
// with QUIT; the window goes (or reconnects after the pause) once the QUIT
// was answered, a time-out or a lost connection ending the wait too.

#include "store/indexfolder/ReaderList.h"

#include "platform/Hourglass.h"
#include "platform/windows/WindowRegistry.h"

#include <QMainWindow>

#include <optional>

class QLabel;
class QMenu;
class QPushButton;

namespace ondrel {

class ClientSocket;
class Pop3Session;
class TColorStringGrid;
class TFProgress;
struct Failure;

class TFIndex : public QMainWindow, public MessageReceiver {
    Q_OBJECT
public:
    // socket: the connection to use (tests); null: a TCP socket.
    explicit TFIndex(ClientSocket *socket = nullptr, QWidget *parent = nullptr);
    ~TFIndex() override;

    int handle() const { return m_handle; }
    Pop3Session &session() { return *CSReadMail; }
    const ReaderList &readers() const { return m_readers; }
    // The pause between QUIT and the new connection of Refresh (4000 ms).
    int refreshPauseMs = 4000;

    // Commands (buttons, keys and the popup lead here).
    void BReadClick();
    void BDeleteClick();
    void BUndeleteClick();
    void BRefreshClick();
    void BSortClick();
    // A letter typed in the grid or chosen in the flags popup: R r D d A a F f.
    void FlagKey(QChar key);

    // The reading-window messages 1503-1507.
    qintptr windowMessage(const WindowMessage &msg) override;

    TColorStringGrid *SGMail;
    QLabel *Status;
    QPushButton *BRead;
    QPushButton *BDelete;
    QPushButton *BUndelete;
    QPushButton *BRefresh;
    QPushButton *BSort;
    QPushButton *BCancel;
    QMenu *PMFlag;
    TFProgress *Progress;
    Pop3Session *CSReadMail;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Ending { None, Closing, Refreshing };
    void connectToServer();
    void setCommands(bool on);
    void setStatus(const QString &text);
    void indexFinished(int count);
    void retrieved(qint64 number, const QString &path);
    void retrieveFailed();
    // Commits the marked deletions (after the question) and quits; then closes or reconnects.
    void endSession(Ending how);
    void sessionEnded();
    void sessionFailed(const Failure &failure);
    void setRowFlag(int row, int flag, bool on);
    void tellMainWindow(int message);
    int openReader(qint64 number, const QString &path);

    int m_handle = 0;
    bool m_shown = false;
    bool m_canClose = false;
    Ending m_ending = Ending::None;
    std::optional<Hourglass> m_cursor;
    ReaderList m_readers;
    int m_navTarget = 0;
};

} // namespace ondrel
