#pragma once
// The local mailbox index: one mailbox file listed in a grid model, one row
// per message (number, size, flags, date, sender, subject). Flags exist only
// while the index is open; deletions are pending in DeletedList until the
// next refresh, folder change or close expunges them. Reading windows opened
// from the index are kept in the ReaderList and talk to it through the
// window messages 1503-1508.
//
// Nothing here opens a dialog or a window. Texts for the user come out of
// showText() in the order they arise; the question before an expunge is put
// through the ExpungeQuestion; the window creates reading windows through the
// ReaderOpener and raises, closes and messages them on raiseReader(),
// closeReader() and sendToReader(). The folder commands take the names and
// confirmations the window has already asked for.

#include "store/indexfolder/FlagString.h"
#include "store/indexfolder/ReaderList.h"

#include "store/mailbox/MailboxResult.h"

#include "platform/WindowMessages.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace ondrel {

class StringGridModel;

class IndexFolder : public QObject {
    Q_OBJECT
public:
    // cells: the window's grid (not owned); handle: the window's handle (temporary names, reader messages).
    IndexFolder(StringGridModel &cells, int handle, QObject *parent = nullptr);

    // Opens a reading window on args (indexHandle, number, count, file): its handle, 0 when none could be made.
    using ReaderOpener = std::function<int(const QVariantMap &args)>;
    void setReaderOpener(ReaderOpener opener) { m_openReader = std::move(opener); }
    // True while the reading window of handle is open.
    using ReaderLiveness = std::function<bool(int handle)>;
    void setReaderLiveness(ReaderLiveness isLive) { m_isLive = std::move(isLive); }
    // "Ok to delete the selected messages?": true lets the pending deletions leave the file. Asked only
    // when DeleteQuestion is on and something is marked; without a question installed the answer is No.
    using ExpungeQuestion = std::function<bool()>;
    void setExpungeQuestion(ExpungeQuestion ask) { m_askExpunge = std::move(ask); }

    // The window is shown: folders from MailboxNames, DefMailbox selected, index built.
    void Open();
    // Counts and indexes the current folder (the steps after the folder is chosen).
    void BuildIndex();
    // Reads the message of grid row (>= 1).
    void ReadMessage(int row);
    // Marks rows top .. bottom deleted / not deleted.
    void Delete(int top, int bottom);
    void Undelete(int top, int bottom);
    // Sets or clears a flag (read, answered, flagged) on rows top .. bottom.
    void SetFlag(int top, int bottom, FlagString::Flag flag, bool on);
    // Expunges the pending deletions, then indexes the current folder again.
    void Refresh();
    // The closing steps: settings, expunge, reading windows closed, temporary files deleted.
    void Close();
    // The index side of the reading-window messages.
    qintptr windowMessage(const WindowMessage &msg);

    // The pending deletions leave the mailbox at path, after the question when DeleteQuestion is on
    // (No: Cancelled, the file untouched); a failure shows "Error writing to file!". The list stays.
    MailboxResult ExpungePending(const QString &path);

    // --- folder commands
    // Shows folder target (expunging the pending deletions of the folder shown before).
    void ChangeFolder(const QString &target);
    // Creates the empty folder name; false when the name is refused or the file cannot be made.
    bool CreateFolder(const QString &name);
    // Deletes folder target (never the default one) and shows the first folder.
    bool DeleteFolder(const QString &target);
    // Renames folder target (never the default one) to name and shows the first folder; false when refused.
    bool RenameFolder(const QString &target, const QString &name);
    // Appends the messages of rows top .. bottom to folder target; true on success.
    bool CopyTo(const QString &target, int top, int bottom, int currentRow);
    // CopyTo, then the rows are marked deleted (only when the copy succeeded).
    bool MoveTo(const QString &target, int top, int bottom, int currentRow);

    // The grid row whose column 0 holds number, or 0.
    int rowOfNumber(qint64 number) const;

    // --- state
    QStringList folders;         // the folder box's entries
    int selectedFolder = -1;     // the folder box's selection
    QString currentFolder;
    QString currentPath;
    QString previousFolder;
    QString previousPath;
    bool folderChanged = false;
    bool closing = false;
    qint64 messageCount = 0;
    QStringList DeletedList;
    ReaderList Readers;
    qint64 currentNumber = 0;
    QString lastTempPath;
    int NavTarget = 0;

    // The window's handle and grid cells.
    int handle() const { return m_handle; }
    StringGridModel &cells() { return m_cells; }
    // UserDir + "/" + name + ".mbx"
    static QString folderPath(const QString &name);
    // Selects folder i of the list and makes it the current folder.
    void selectFolder(int i);
    // Drops the pending deletions.
    void clearDeleted();

signals:
    // The grid is hidden while an index is built.
    void gridHidden();
    // An index was built: hasMessages enables the message commands; the last row should be selected.
    void indexBuilt(bool hasMessages);
    // The folder list or its selection changed.
    void foldersChanged();
    // Folders were created, deleted or renamed: the folder menus must be rebuilt.
    void foldersRebuilt();
    // A text for the user (a plain message box), in the order the texts arise.
    void showText(const QString &text);
    // The reading window of handle already shows the message asked for: bring it to the front.
    void raiseReader(int handle);
    // The index closes: so must the reading window of handle.
    void closeReader(int handle);
    // A message for the reading window of handle (1508 with the number and the new file, or 0 and none).
    void sendToReader(int handle, const ondrel::WindowMessage &msg);

private:
    void setRowFlag(int row, FlagString::Flag flag, bool on);
    void answerGoto(int sender, qint64 number);
    // Extracts message number into a new temporary file of this window (removed again on failure).
    MailboxResult extractToTemp(qint64 number, QString &path);
    // Shows the text of a failed mailbox operation.
    void report(const MailboxResult &result);
    void removeFromLists(const QString &name);
    // The first folder becomes the shown one, after the pending deletions have left shownPath (empty: gone).
    void showFirstFolder(const QString &shownPath);

    StringGridModel &m_cells;
    int m_handle;
    QSet<QString> m_deleted; // the numbers of DeletedList
    ReaderOpener m_openReader;
    ReaderLiveness m_isLive;
    ExpungeQuestion m_askExpunge;
};

} // namespace ondrel
