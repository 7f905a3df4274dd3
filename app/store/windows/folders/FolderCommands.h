#pragma once
// The folder commands of the mailbox index window: show another folder,
// create, delete and rename folders, copy or move the selected messages to
// a folder. They work on the index logic's state and tell the user through
// Dialogs; the window rebuilds its folder menus on foldersRebuilt().

#include <QObject>
#include <QString>

namespace ondrel {

class IndexFolder;

class FolderCommands : public QObject {
    Q_OBJECT
public:
    explicit FolderCommands(IndexFolder &index, QObject *parent = nullptr);

    // Runs a pending folder command ("CHANGEFOLDER" ...) on target with the grid's selection.
    void Run(const QString &command, const QString &target, int top, int bottom, int currentRow);
    // Shows folder target (expunging the pending deletions of the folder shown before).
    void ChangeFolder(const QString &target);
    // Asks for a name and creates an empty folder.
    void CreateFolder();
    void DeleteFolder(const QString &target);
    void RenameFolder(const QString &target);
    // Appends the messages of rows top .. bottom to folder target; true on success.
    bool CopyTo(const QString &target, int top, int bottom, int currentRow);
    // CopyTo, then the rows are marked deleted (only when the copy succeeded).
    bool MoveTo(const QString &target, int top, int bottom, int currentRow);

signals:
    // The folder list changed: the sub-menus must be rebuilt.
    void foldersRebuilt();

private:
    void removeFromLists(const QString &name);
    void showFirstFolder(const QString &shownPath);
    IndexFolder &m_index;
};

} // namespace ondrel
