#pragma once
// The folder commands of the mailbox index window: show another folder,
// create, delete and rename folders, copy or move the selected messages to
// a folder. They ask for the names and confirmations through Dialogs and
// hand the rest to the index logic (IndexFolder); the window rebuilds its
// folder menus on the logic's foldersRebuilt().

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
    // Asks for a name and creates an empty folder.
    void CreateFolder();
    // Refuses the default folder, asks "Are you sure?" and deletes target.
    void DeleteFolder(const QString &target);
    // Asks for the new name of target (never the default folder) and renames it.
    void RenameFolder(const QString &target);

private:
    IndexFolder &m_index;
};

} // namespace ondrel
