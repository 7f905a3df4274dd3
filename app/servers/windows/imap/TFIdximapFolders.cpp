// The folder commands of the IMAP index window: the folder box, its five sub-menus,
// create, delete and rename, copy and move, search, and appends for other windows.

#include "servers/windows/imap/TFIdximap.h"

#include "servers/imap/ImapAppender.h"
#include "servers/imap/ImapFolderOps.h"
#include "servers/imap/ImapFolderTexts.h"
#include "servers/imap/ImapIndexRows.h"
#include "servers/imap/ImapSession.h"
#include "servers/windows/imap/TFSearchIMAP.h"

#include "core/config/Settings.h"
#include "store/indexfolder/FlagString.h"
#include "store/windows/grid/TColorStringGrid.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/WindowMessages.h"
#include "platform/windows/TFProgress.h"

#include <QComboBox>
#include <QMenu>

namespace ondrel {

void TFIdximap::setUpFolders()
{
    Folders = new ImapFolderOps(*CSReadMail, this);
    Appender = new ImapAppender(*CSReadMail, settings().TmpDirectory, quint64(handle()),
                                [this](const QString &folder) { return Folders->folders().wireName(folder); }, this);
    runSearchDialog = [](QWidget *parent) { return TFSearchIMAP::ask(parent); };

    connect(Folders, &ImapFolderOps::status, this, &TFIdximap::setStatus);
    connect(Folders, &ImapFolderOps::message, this, [](const QString &text) { showMessage(text); });
    connect(Folders, &ImapFolderOps::foldersChanged, this, [this] {
        const QStringList items = Folders->folders().items();
        CBRemoteFolders->clear();
        CBRemoteFolders->addItems(items);
        CBRemoteFolders->setCurrentIndex(qMax(0, CBRemoteFolders->findText(CurrentFolder)));
        settings().RemoteFolders = items;
        setProperty("remoteFolders", items); // what reading windows offer with "*"
        rebuildFolderMenus();
    });
    connect(Folders, &ImapFolderOps::folderCommandDone, this, [this] { m_cursor.reset(); });
    connect(Folders, &ImapFolderOps::copyDone, this, [this](bool ok, bool move, const QList<qint64> &numbers) {
        m_cursor.reset();
        if (!ok || !move)
            return;
        // A move: the copied messages are marked deleted as the "D" key marks them.
        for (int r = 1; r < SGMail->RowCount(); ++r)
            if (numbers.contains(SGMail->Cell(0, r).toLongLong()))
                setRowFlag(r, FlagString::Deleted, true);
        SGMail->Repaint();
        m_cursor.emplace();
        if (!CSReadMail->store(numbers, StoreFlagsFor(u'D')))
            m_cursor.reset();
    });
    connect(Folders, &ImapFolderOps::searchDone, this, [this](const QStringList &found) {
        m_cursor.reset();
        FoundList.clear();
        for (const QString &n : found)
            if (n.toLongLong() > 0)
                FoundList.insert(n.toLongLong());
        SGMail->Repaint();
    });
    // The blue rows stay on the messages found when others are expunged.
    connect(CSReadMail, &ImapSession::messageExpunged, this, [this](qint64 number) {
        QList<qint64> found(FoundList.cbegin(), FoundList.cend());
        ImapSession::followExpunge(found, number);
        FoundList = QSet<qint64>(found.cbegin(), found.cend());
    });

    connect(Appender, &ImapAppender::status, this, &TFIdximap::setStatus);
    connect(Appender, &ImapAppender::message, this, [](const QString &text) { showMessage(text); });
    connect(Appender, &ImapAppender::started, this, [this] {
        Progress->setWindowTitle(Strings::text(ImapFolderStr::CopyingToFolder));
        Progress->begin();
    });
    connect(Appender, &ImapAppender::progress, this, [this](int p) { Progress->setPercent(p); });
    connect(Appender, &ImapAppender::sent, this, [this] { Progress->end(); });

    const struct {
        QMenu *menu;
        const char *action;
    } menus[] = {{MICopyMessage, "COPYTOFOLDER"},
                 {MIMoveMessage, "MOVETOFOLDER"},
                 {MIChangeFolder, "CHANGEFOLDER"},
                 {MIDeleteFolder, "DELETEFOLDER"},
                 {MIRenameFolder, "RENAMEFOLDER"}};
    for (const auto &m : menus) {
        const QString action = QString::fromLatin1(m.action);
        connect(m.menu, &QMenu::aboutToShow, this, [this, action, menu = m.menu] {
            FolderAction = action;
            // INBOX and the open folder are not offered for deleting or renaming.
            if (menu == MIDeleteFolder || menu == MIRenameFolder)
                for (QAction *a : menu->actions())
                    a->setEnabled(Folders->canDeleteOrRename(a->data().toString()));
        });
    }
}

void TFIdximap::requestFolders()
{
    Folders->listFolders([this] { CSReadMail->selectFolder(CurrentFolder); });
}

void TFIdximap::changeFolder(const QString &folder)
{
    if (folder.isEmpty() || folder == CurrentFolder || !CSReadMail->isIdle()) {
        CBRemoteFolders->setCurrentIndex(qMax(0, CBRemoteFolders->findText(CurrentFolder)));
        return;
    }
    expungeDeleted();
    CurrentFolder = folder;
    CBRemoteFolders->setCurrentIndex(qMax(0, CBRemoteFolders->findText(folder)));
    reselect();
}

void TFIdximap::rebuildFolderMenus()
{
    const QStringList items = Folders->folders().menuItems();
    for (QMenu *menu : {MICopyMessage, MIMoveMessage, MIChangeFolder, MIDeleteFolder, MIRenameFolder}) {
        menu->clear();
        for (const QString &folder : items) {
            // The folder's name as it is: an "&" in it is shown, not taken for an access key.
            QAction *a = menu->addAction(QString(folder).replace(u'&', QStringLiteral("&&")));
            a->setData(folder);
            connect(a, &QAction::triggered, this, [this, folder] { runFolderAction(folder); });
            if (menu == MIDeleteFolder || menu == MIRenameFolder)
                a->setEnabled(Folders->canDeleteOrRename(folder));
        }
    }
}

void TFIdximap::runFolderAction(const QString &folder)
{
    if (FolderAction == QLatin1String("COPYTOFOLDER"))
        copyMessages(folder, false);
    else if (FolderAction == QLatin1String("MOVETOFOLDER"))
        copyMessages(folder, true);
    else if (FolderAction == QLatin1String("CHANGEFOLDER"))
        changeFolder(folder);
    else if (FolderAction == QLatin1String("DELETEFOLDER"))
        deleteFolder(folder);
    else if (FolderAction == QLatin1String("RENAMEFOLDER"))
        renameFolder(folder);
}

void TFIdximap::MICreateFolderClick()
{
    if (!CSReadMail->isIdle())
        return;
    const auto name = Dialogs::instance().input(Strings::text(ImapFolderStr::CreateCaption),
                                                Strings::text(ImapFolderStr::CreatePrompt), QString());
    if (!name || name->isEmpty())
        return;
    m_cursor.emplace();
    if (!Folders->create(*name))
        m_cursor.reset();
}

void TFIdximap::deleteFolder(const QString &folder)
{
    if (!Folders->canDeleteOrRename(folder) || !CSReadMail->isIdle())
        return;
    if (!confirmYesNo(Dialogs::Kind::Warning, Strings::text(Str::ProgramName), Strings::text(ImapFolderStr::AreYouSure)))
        return;
    m_cursor.emplace();
    if (!Folders->remove(folder))
        m_cursor.reset();
}

void TFIdximap::renameFolder(const QString &folder)
{
    if (!Folders->canDeleteOrRename(folder) || !CSReadMail->isIdle())
        return;
    const auto name = Dialogs::instance().input(Strings::text(ImapFolderStr::RenameCaption),
                                                Strings::text(ImapFolderStr::RenamePrompt), QString());
    if (!name || name->isEmpty())
        return;
    m_cursor.emplace();
    if (!Folders->rename(folder, *name))
        m_cursor.reset();
}

void TFIdximap::copyMessages(const QString &folder, bool move)
{
    // Only while the index is shown.
    if (!SGMail->isVisible() || !CSReadMail->isIdle())
        return;
    const QList<qint64> numbers = selectedNumbers();
    if (numbers.isEmpty())
        return;
    m_cursor.emplace();
    if (!Folders->copy(numbers, folder, move))
        m_cursor.reset();
}

void TFIdximap::MISearchFoldersClick()
{
    if (!CSReadMail->isIdle() || !runSearchDialog)
        return;
    const ImapSearch::Criteria criteria = runSearchDialog(this);
    if (criteria.isEmpty())
        return;
    FoundList.clear();
    m_cursor.emplace();
    if (!Folders->search(criteria))
        m_cursor.reset();
}

qintptr TFIdximap::appendRequest(const QString &text)
{
    const AppendRequestParts parts = parseAppendRequest(text);
    if (!parts.valid || m_closing)
        return 0;
    return Appender->request(parts.file, parts.folder) ? 1 : 0;
}

} // namespace ondrel
