#pragma once
// The five folder sub-menus of the mailbox index window ("Change to:",
// "Copy to:", "Move To:", "Delete", "Rename"): one item per folder, at most
// 51 per sub-menu. Opening a sub-menu makes its command the pending one;
// choosing an item runs the pending command on the item's folder.

#include <QObject>
#include <QStringList>

class QMenu;

namespace ondrel {

namespace FolderCommand {
inline const QString Change = QStringLiteral("CHANGEFOLDER");
inline const QString CopyTo = QStringLiteral("COPYTOFOLDER");
inline const QString MoveTo = QStringLiteral("MOVETOFOLDER");
inline const QString Delete = QStringLiteral("DELETEFOLDER");
inline const QString Rename = QStringLiteral("RENAMEFOLDER");
} // namespace FolderCommand

class FolderMenus : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxItems = 51;

    // The five parent menus (not owned).
    FolderMenus(QMenu *change, QMenu *copyTo, QMenu *moveTo, QMenu *remove, QMenu *rename, QObject *parent = nullptr);

    // Frees the folder items of all five menus and makes one per name (the first 51).
    void Rebuild(const QStringList &names);
    QString pending() const { return m_pending; }
    // The parent menu of a command.
    QMenu *menuOf(const QString &command) const;

signals:
    // A folder item was chosen while command was pending.
    void folderChosen(const QString &command, const QString &folder);

private:
    struct Parent {
        QMenu *menu;
        QString command;
    };
    QList<Parent> m_parents;
    QString m_pending;
};

} // namespace ondrel
