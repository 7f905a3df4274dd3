// The folder commands of the IMAP index window: the folder box and its sub-menus.

#include "servers/windows/imap/TFIdximap.h"

#include "servers/imap/ImapSession.h"

#include <QComboBox>
#include <QMenu>

namespace ondrel {

namespace {
constexpr int MenuFolders = 51; // folders offered in each sub-menu at most
} // namespace

void TFIdximap::requestFolders()
{
    CSReadMail->requestFolderList([this](TaggedCommand::Outcome outcome, const QList<ImapResponse> &) {
        if (outcome == TaggedCommand::Outcome::Lost)
            return;
        CBRemoteFolders->clear();
        CBRemoteFolders->addItem(QStringLiteral("INBOX"));
        if (CurrentFolder.compare(QStringLiteral("INBOX"), Qt::CaseInsensitive) != 0)
            CBRemoteFolders->addItem(CurrentFolder);
        CBRemoteFolders->setCurrentText(CurrentFolder);
        CSReadMail->selectFolder(CurrentFolder);
    });
}

void TFIdximap::changeFolder(const QString &folder)
{
    if (folder.isEmpty() || folder == CurrentFolder || !CSReadMail->isIdle())
        return;
    expungeDeleted();
    CurrentFolder = folder;
    CBRemoteFolders->setCurrentText(folder);
    reselect();
}

void TFIdximap::rebuildFolderMenus()
{
    MIChangeFolder->clear();
    for (int i = 0; i < CBRemoteFolders->count() && i < MenuFolders; ++i) {
        const QString folder = CBRemoteFolders->itemText(i);
        connect(MIChangeFolder->addAction(folder), &QAction::triggered, this, [this, folder] { changeFolder(folder); });
    }
}

void TFIdximap::MICreateFolderClick() {}

void TFIdximap::MISearchFoldersClick() {}

} // namespace ondrel
