#pragma once
// The IMAP index window: logs in, selects a folder, lists one row per message,
// reads messages into reading windows, changes flags (one STORE per selected
// row), expunges, checks for new mail, and logs out when it closes. It shows
// what its ImapSession reports; the folder commands (TFIdximapFolders.cpp)
// build on the same session.
//
// Only one exists at a time; its handle is published in settings().ImapIndexHandle
// while it is open. Closing a read-only folder's window sends no LOGOUT.

#include "servers/windows/pop3/ServerIndexWindow.h"

#include "platform/Hourglass.h"

#include <QSet>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QTimer;

namespace ondrel {

class ClientSocket;
class ImapSession;
class TFProgress;
class TFStdDlg;
struct Failure;

class TFIdximap : public ServerIndexWindow {
    Q_OBJECT
public:
    // socket: the connection to use (tests); null: a TCP socket. args: "remoteDir", "folder".
    explicit TFIdximap(ClientSocket *socket = nullptr, const WindowArgs &args = {}, QWidget *parent = nullptr);
    ~TFIdximap() override;

    ImapSession &session() { return *CSReadMail; }

    void BReadClick() override;
    void BDeleteClick() override;
    void BUndeleteClick() override;
    void BRefreshClick() override;
    void FlagKey(QChar key) override;
    void MIExpungeClick();
    void MISortClick() { BSortClick(); }
    // A tick of Timernoop: every checkmailtime ticks (every tick for 0) a CHECK, only while idle.
    void TimernoopTimer();

    // Expunges when some row is marked "D" (after the question when deletequestion is set), waiting for the
    // reply; false when nothing was expunged.
    bool expungeDeleted();
    // SELECT of CurrentFolder again and a new index.
    void reselect();

    qintptr windowMessage(const WindowMessage &msg) override;

    // --- the window's state
    QString RemoteDir;
    QString CurrentFolder;
    int LastRecent = 0;
    int readerTarget() const { return m_readerTarget; } // ReaderTarget
    QSet<qint64> FoundList; // the search result: rows painted blue
    int checkTicks = 0;     // ticks since the last CHECK

    // How the new-mail dialog is run (tests replace it); default: modal.
    std::function<void(TFStdDlg &)> runStdDlg;

    // --- components
    QComboBox *CBRemoteFolders;
    QLabel *LReadWrite;
    QLabel *LVersionIMAP;
    QTimer *Timernoop;
    TFProgress *Progress;
    ImapSession *CSReadMail;
    QMenu *MIFolders, *MIMessages;
    QMenu *MIChangeFolder, *MIDeleteFolder, *MIRenameFolder, *MICopyMessage, *MIMoveMessage, *MIFlags;
    QAction *MICreateFolder, *MIExpunge, *MIRefresh, *MISearchFolders, *MISort, *MIClose;
    QAction *MIGet, *MIDelete, *MIUndelete;
    QAction *SBMFlagRead, *SBMFlagAnswered, *SBMFlagFlagged, *SBMFlagNotRead, *SBMFlagNotAnswered, *SBMFlagNotFlagged;

    // --- folder commands (TFIdximapFolders.cpp)
    void MICreateFolderClick();
    void MISearchFoldersClick();
    // The folder box or the Change sub-menu chose folder.
    void changeFolder(const QString &folder);
    // The sub-menus of the folder box's items, rebuilt.
    void rebuildFolderMenus();
    // After login: the folder list, then the SELECT of CurrentFolder.
    void requestFolders();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void gotoMessage(int sender, qint64 number) override;

private:
    void buildMenus();
    void connectSession();
    void connectToServer();
    bool fetch(qint64 number);
    void newMail(int recent);
    // Enabled commands: all, or for an empty folder only Create, Refresh, Close and Change.
    void setMenus(bool all);
    void indexShown();
    void sessionEnded();
    void sessionFailed(const Failure &failure);
    // Runs the event loop until done() holds or the session ended.
    void waitUntil(const std::function<bool()> &done);
    QList<qint64> selectedNumbers() const;

    bool m_shown = false;
    bool m_canClose = false;
    bool m_closing = false;
    std::optional<Hourglass> m_cursor;
};

} // namespace ondrel
