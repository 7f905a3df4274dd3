#include "store/windows/folders/FolderMenus.h"

#include <QAction>
#include <QMenu>

namespace ondrel {

FolderMenus::FolderMenus(QMenu *change, QMenu *copyTo, QMenu *moveTo, QMenu *remove, QMenu *rename, QObject *parent)
    : QObject(parent)
{
    m_parents = {{change, FolderCommand::Change},
                 {copyTo, FolderCommand::CopyTo},
                 {moveTo, FolderCommand::MoveTo},
                 {remove, FolderCommand::Delete},
                 {rename, FolderCommand::Rename}};
    for (const Parent &p : std::as_const(m_parents)) {
        const QString command = p.command;
        connect(p.menu, &QMenu::aboutToShow, this, [this, command] { m_pending = command; });
    }
}

QMenu *FolderMenus::menuOf(const QString &command) const
{
    for (const Parent &p : m_parents)
        if (p.command == command)
            return p.menu;
    return nullptr;
}

void FolderMenus::Rebuild(const QStringList &names)
{
    for (const Parent &p : std::as_const(m_parents)) {
        p.menu->clear(); // deletes the items the menu owns
        const QString command = p.command;
        for (int i = 0; i < names.size() && i < MaxItems; ++i) {
            const QString name = names.at(i);
            QString caption = name;
            caption.replace(u'&', QStringLiteral("&&")); // a folder name is no shortcut
            QAction *a = p.menu->addAction(caption);
            a->setData(name);
            connect(a, &QAction::triggered, this, [this, command, name] {
                m_pending = command;
                emit folderChosen(command, name);
            });
        }
    }
}

} // namespace ondrel
