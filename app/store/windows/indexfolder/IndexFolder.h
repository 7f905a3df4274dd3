#pragma once
// The logic of the local mailbox index window: one mailbox file listed in a
// grid, one row per message (number, size, flags, date, sender, subject).
// Flags exist only while the window is open; deletions are pending in
// DeletedList until the next refresh, folder change or close expunges them.
// Reading windows opened from the index are kept in the ReaderList and talk
// to it through the window messages 1503-1508.

#include "store/indexfolder/FlagString.h"
#include "store/windows/indexfolder/ReaderList.h"

#include "store/mailbox/MailboxResult.h"

#include "platform/windows/WindowRegistry.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

namespace ondrel {

class StringGridModel;

class IndexFolder : public QObject {
    Q_OBJECT
public:
    // cells: the window's grid (not owned); handle: the window's handle (temporary names, reader messages).
    IndexFolder(StringGridModel &cells, int handle, QObject *parent = nullptr);

    // Creates a reading window; defaults to OpenReaderWindow.
    using ReaderOpener = std::function<QWidget *(const WindowArgs &)>;
    void setReaderOpener(ReaderOpener opener) { m_openReader = std::move(opener); }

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

    // The grid row whose column 0 holds number, or 0.
    int rowOfNumber(qint64 number) const;

    // --- state (the folder commands work on it)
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

private:
    void setRowFlag(int row, FlagString::Flag flag, bool on);
    void answerGoto(int sender, qint64 number);
    // Extracts message number into a new temporary file of this window (removed again on failure).
    MailboxResult extractToTemp(qint64 number, QString &path);

    StringGridModel &m_cells;
    int m_handle;
    QSet<QString> m_deleted; // the numbers of DeletedList
    ReaderOpener m_openReader;
};

// Creates the reading window for args (indexHandle, number, count, file): the "TFReading" factory when one
// is registered, else the plain viewer; registered with the WindowRegistry. Null on failure.
QWidget *OpenReaderWindow(const WindowArgs &args);

} // namespace ondrel
