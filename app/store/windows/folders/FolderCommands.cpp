#include "store/windows/folders/FolderCommands.h"
#include "store/windows/folders/FolderMenus.h"

#include "store/folders/FolderFiles.h"
#include "store/indexfolder/IndexFolder.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

FolderCommands::FolderCommands(IndexFolder &index, QObject *parent) : QObject(parent), m_index(index) {}

void FolderCommands::Run(const QString &command, const QString &target, int top, int bottom, int currentRow)
{
    if (command == FolderCommand::Change)
        m_index.ChangeFolder(target);
    else if (command == FolderCommand::CopyTo)
        m_index.CopyTo(target, top, bottom, currentRow);
    else if (command == FolderCommand::MoveTo)
        m_index.MoveTo(target, top, bottom, currentRow);
    else if (command == FolderCommand::Delete)
        DeleteFolder(target);
    else if (command == FolderCommand::Rename)
        RenameFolder(target);
}

void FolderCommands::CreateFolder()
{
    const std::optional<QString> name =
        Dialogs::instance().input(QStringLiteral("New Remote Folder"), QStringLiteral("Name:"), QString());
    if (name)
        m_index.CreateFolder(*name);
}

void FolderCommands::DeleteFolder(const QString &target)
{
    if (IsDefaultFolder(target)) {
        showMessage(QStringLiteral("You can not delete the default one!"));
        return;
    }
    if (!confirmYesNo(Dialogs::Kind::Warning, Strings::text(Str::ProgramName), QStringLiteral("Are you sure?")))
        return;
    m_index.DeleteFolder(target);
}

void FolderCommands::RenameFolder(const QString &target)
{
    if (IsDefaultFolder(target))
        return;
    const std::optional<QString> name =
        Dialogs::instance().input(QStringLiteral("Rename Folder"), QStringLiteral("New Name:"), QString());
    if (name)
        m_index.RenameFolder(target, *name);
}

} // namespace ondrel
