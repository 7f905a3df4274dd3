#pragma once
// What the two POP3 index windows share: the grid, the status, the command
// buttons, the flags popup and keys, sorting, and the reading windows opened
// from the index with the window messages 1503-1507. The windows give the
// commands that differ (reading, deleting, refreshing, navigating).

#include "store/indexfolder/ReaderList.h"

#include "platform/windows/WindowRegistry.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QLabel;
class QMenu;
class QPushButton;

namespace ondrel {

class Conversation;
class TColorStringGrid;

class ServerIndexWindow : public QMainWindow, public MessageReceiver {
    Q_OBJECT
public:
    // className: the registry's name of the window ("TFIndex", "TFIndexll").
    ServerIndexWindow(const QString &className, QWidget *parent = nullptr);
    ~ServerIndexWindow() override;

    int handle() const { return m_handle; }
    const ReaderList &readers() const { return m_readers; }

    virtual void BReadClick() = 0;
    virtual void BDeleteClick() = 0;
    virtual void BUndeleteClick() = 0;
    virtual void BRefreshClick() = 0;
    // The sort dialog, with "Sorting ..." and "Sorting done!" in the status.
    void BSortClick();
    // A letter typed in the grid or chosen in the flags popup: R r D d A a F f, on the selected rows.
    virtual void FlagKey(QChar key);

    // The reading-window messages 1503-1506 here; 1507 goes to gotoMessage().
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // 1507 from the reading window sender, asking for message number.
    virtual void gotoMessage(int sender, qint64 number) = 0;

    void setCommands(bool on);
    // The status text, with the lock before it while the conversation of setSecureSource() is encrypted.
    void setStatus(const QString &text);
    void setSecureSource(Conversation *conversation);
    void setRowFlag(int row, int flag, bool on);
    // The number in column 0 of the current row, 0 when none.
    qint64 currentNumber() const;
    // Brings the reading window showing number to the front; false when there is none.
    bool raiseReaderOf(qint64 number);
    // Opens a reading window on path for number and lists it; false (path deleted, text shown) when none was made.
    bool openReader(qint64 number, qint64 count, const QString &path);
    // A message fetched for reading: a window temporary file made and handed to retrieve (which starts the
    // transfer); false (file removed, nothing sent) when either fails.
    bool fetchForReading(const std::function<bool(const QString &path)> &retrieve);
    // The fetched message goes to the reading window that asked for it (1508), else to a new one.
    void messageFetched(qint64 number, qint64 count, const QString &path);
    // The fetch failed: the reading window that asked gets 1508 with nothing.
    void fetchFailed();
    // Sends 1508 with number and path (0 and none: nothing to show) to the reading window target.
    static void answerReader(int target, qint64 number, const QString &path);
    // Sends message to the main window.
    static void tellMainWindow(int message);
    // Closes every listed reading window and forgets them.
    void closeReaders();
    // The grid shown with its last row current and focused.
    void showGrid();

    ReaderList m_readers;
    int m_readerTarget = 0; // the reading window that asked for another message (1507), 0 when none
    // The message files hold the server's stuffed form with its "." line (POP3); false: the message as it is.
    bool m_stuffedFiles = true;

private:
    int m_handle = 0;
    QString m_status;
    QPointer<Conversation> m_secure;
};

} // namespace ondrel
