#pragma once
// The local mailbox index window: the folder box, the message grid, the
// command buttons, the folder and message menus and the flags popup. It
// forwards every command to its IndexFolder logic and FolderCommands, shows
// the logic's texts, puts its expunge question, and creates, raises, closes
// and messages the reading windows for it.

#include "platform/windows/WindowRegistry.h"

#include <QMainWindow>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;

namespace ondrel {

class FolderCommands;
class FolderMenus;
class IndexFolder;
class TColorStringGrid;

class TFIndexFolder : public QMainWindow, public MessageReceiver {
    Q_OBJECT
public:
    explicit TFIndexFolder(QWidget *parent = nullptr);
    ~TFIndexFolder() override;

    // The window handle; the index logic, folder commands and folder menus behind the controls.
    int handle() const { return m_handle; }
    IndexFolder &logic() { return *m_logic; }
    FolderCommands &folderCommands() { return *m_folderCommands; }
    FolderMenus &folderMenus() { return *m_folderMenus; }

    // Commands (buttons, menus and keys lead here): read the current row, delete / undelete the
    // selection, refresh, sort with the dialog, create a folder.
    void BReadClick();
    void BDeleteClick();
    void UndeleteClick();
    void BRefreshClick();
    void MISortFolderClick();
    void MICreateFolderClick();
    // A letter typed in the grid or sent by a flag menu item: R r D d A a F f.
    void FlagKey(QChar key);
    // Sets the column widths from the grid's width (5, 8, 8, 10, 20 and 49 hundredths); done on every resize.
    void SetColumnWidths();

    // The reading-window messages 1503-1507.
    qintptr windowMessage(const WindowMessage &msg) override;

    TColorStringGrid *SGMail;
    QComboBox *CBFolders;
    QPushButton *BRead;
    QPushButton *BDelete;
    QPushButton *BRefresh;
    QPushButton *BCancel;
    QMenu *MIFolders;
    QMenu *MIMessage;
    QMenu *MIChangeFolder;
    QMenu *MIDeleteFolder;
    QMenu *MIRenameFolder;
    QMenu *MICopyMessage;
    QMenu *MIMoveMessage;
    QMenu *MIFlagsMessage;
    QMenu *PMFlag;
    QAction *MICreateFolder;
    QAction *MIGetMesage;
    QAction *MIDeleteMessage;
    QAction *MIUndeleteMessage;
    QAction *MIRefreshFolder;
    QAction *MISortFolder;
    QAction *MIClose;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void fillFolderBox();
    void setMessageCommands(bool on);
    QAction *flagItem(QMenu *menu, const QString &caption, QChar key);
    // Creates, captions, centres and shows the reading window for args; its handle, 0 when none was made.
    int openReader(const QVariantMap &args);

    int m_handle = 0;
    IndexFolder *m_logic = nullptr;
    FolderCommands *m_folderCommands = nullptr;
    FolderMenus *m_folderMenus = nullptr;
    bool m_opened = false;
};

} // namespace ondrel
