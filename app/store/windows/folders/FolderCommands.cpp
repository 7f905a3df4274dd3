#include "store/windows/folders/FolderCommands.h"
#include "store/folders/FolderFiles.h"
#include "store/windows/folders/FolderMenus.h"

#include "store/mailbox/Mailbox.h"
#include "store/grid/StringGridModel.h"
#include "store/windows/indexfolder/IndexFolder.h"

#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "core/config/Settings.h"

#include <QFile>
#include <QFileInfo>

namespace ondrel {

FolderCommands::FolderCommands(IndexFolder &index, QObject *parent) : QObject(parent), m_index(index) {}

void FolderCommands::Run(const QString &command, const QString &target, int top, int bottom, int currentRow)
{
    if (command == FolderCommand::Change)
        ChangeFolder(target);
    else if (command == FolderCommand::CopyTo)
        CopyTo(target, top, bottom, currentRow);
    else if (command == FolderCommand::MoveTo)
        MoveTo(target, top, bottom, currentRow);
    else if (command == FolderCommand::Delete)
        DeleteFolder(target);
    else if (command == FolderCommand::Rename)
        RenameFolder(target);
}

void FolderCommands::ChangeFolder(const QString &target)
{
    const int i = m_index.folders.indexOf(target);
    if (i < 0)
        return;
    m_index.folderChanged = true;
    m_index.previousFolder = m_index.currentFolder;
    m_index.previousPath = m_index.currentPath;
    m_index.selectFolder(i);
    m_index.Refresh();
}

void FolderCommands::CreateFolder()
{
    const std::optional<QString> name =
        Dialogs::instance().input(QStringLiteral("New Remote Folder"), QStringLiteral("Name:"), QString());
    if (!name)
        return;
    if (!IsNewFolderName(*name, m_index.folders)) {
        showMessage(QStringLiteral("I can not create the folder!"));
        return;
    }
    Hourglass busy;
    const MailboxResult r = CreateFolderFile(IndexFolder::folderPath(*name));
    if (!r.ok()) {
        busy.release();
        ReportMailboxResult(r);
        return;
    }
    m_index.folders.append(*name);
    settings().MailboxNames.append(*name);
    emit m_index.foldersChanged();
    emit foldersRebuilt();
}

void FolderCommands::removeFromLists(const QString &name)
{
    const int i = m_index.folders.indexOf(name);
    if (i >= 0)
        m_index.folders.removeAt(i);
    const int j = settings().MailboxNames.indexOf(name);
    if (j >= 0)
        settings().MailboxNames.removeAt(j);
}

// The first folder becomes the shown one, after the deletions pending in the folder shown before have left
// it (shownPath; empty when that folder is gone).
void FolderCommands::showFirstFolder(const QString &shownPath)
{
    if (!shownPath.isEmpty())
        ExpungeMailbox(shownPath, m_index.DeletedList, m_index.messageCount, MailboxSeparator);
    m_index.clearDeleted();
    m_index.folderChanged = false;
    m_index.selectFolder(0);
    m_index.BuildIndex();
}

void FolderCommands::DeleteFolder(const QString &target)
{
    if (IsDefaultFolder(target)) {
        showMessage(QStringLiteral("You can not delete the default one!"));
        return;
    }
    if (!confirmYesNo(Dialogs::Kind::Warning, Strings::text(Str::ProgramName), QStringLiteral("Are you sure?")))
        return;
    Hourglass busy;
    const QString path = IndexFolder::folderPath(target);
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        busy.release();
        showMessage(Strings::text(Str::Error));
        return;
    }
    const bool shownWasTarget = m_index.currentFolder == target;
    const QString shownPath = shownWasTarget ? QString() : m_index.currentPath;
    removeFromLists(target);
    showFirstFolder(shownPath);
    emit foldersRebuilt();
}

void FolderCommands::RenameFolder(const QString &target)
{
    if (IsDefaultFolder(target))
        return;
    const std::optional<QString> name =
        Dialogs::instance().input(QStringLiteral("Rename Folder"), QStringLiteral("New Name:"), QString());
    if (!name || !IsNewFolderName(*name, m_index.folders))
        return;
    Hourglass busy;
    const QString oldPath = IndexFolder::folderPath(target);
    const QString newPath = IndexFolder::folderPath(*name);
    if (QFileInfo::exists(oldPath)) {
        // Never over another file of that name.
        if (QFileInfo::exists(newPath) || !QFile::rename(oldPath, newPath)) {
            busy.release();
            showMessage(Strings::text(Str::Error));
            return;
        }
    }
    const QString shownPath = m_index.currentFolder == target ? newPath : m_index.currentPath;
    removeFromLists(target);
    m_index.folders.append(*name);
    settings().MailboxNames.append(*name);
    showFirstFolder(shownPath);
    emit foldersRebuilt();
}

bool FolderCommands::CopyTo(const QString &target, int top, int bottom, int currentRow)
{
    StringGridModel &cells = m_index.cells();
    if (currentRow < 1 || cells.RowCount() < 2)
        return false;
    QList<qint64> numbers;
    for (int r = qMax(1, top); r <= bottom && r < cells.RowCount(); ++r) {
        bool ok = false;
        const qint64 n = cells.Cell(0, r).toLongLong(&ok);
        if (ok)
            numbers.append(n);
    }
    Hourglass busy;
    const MailboxResult r = CopyMessagesToFolder(m_index.currentPath, numbers, IndexFolder::folderPath(target),
                                                 settings().TmpDirectory, quint64(m_index.handle()));
    busy.release();
    if (!r.ok()) {
        ReportMailboxResult(r);
        return false;
    }
    return true;
}

bool FolderCommands::MoveTo(const QString &target, int top, int bottom, int currentRow)
{
    if (!CopyTo(target, top, bottom, currentRow))
        return false;
    m_index.Delete(top, bottom);
    return true;
}

} // namespace ondrel
