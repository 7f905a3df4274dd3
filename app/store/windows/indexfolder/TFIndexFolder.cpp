#include "store/windows/indexfolder/TFIndexFolder.h"
#include "store/windows/indexfolder/IndexFolderWindows.h"

#include "store/indexfolder/IndexFolder.h"
#include "store/windows/folders/FolderCommands.h"
#include "store/windows/folders/FolderMenus.h"
#include "store/windows/grid/IndexGrid.h"
#include "store/windows/grid/SortCommand.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/windows/mailbox/ExpungeQuestion.h"

#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

TFIndexFolder::TFIndexFolder(QWidget *parent) : QMainWindow(parent)
{
    Hourglass busy;
    setObjectName(QStringLiteral("TFIndexFolder"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Folder index:"));
    m_handle = WindowRegistry::instance().add(this, QStringLiteral("TFIndexFolder"), this);

    auto *central = new QWidget(this);
    CBFolders = new QComboBox(central);
    CBFolders->setObjectName(QStringLiteral("CBFolders"));
    CBFolders->setEditable(false);
    CBFolders->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBFolders->setMinimumContentsLength(16);

    SGMail = new TColorStringGrid(central);
    SGMail->setObjectName(QStringLiteral("SGMail"));
    SetUpIndexGrid(*SGMail);
    SGMail->installEventFilter(this);

    BRead = new QPushButton(QStringLiteral("&Get message"), central);
    BRead->setObjectName(QStringLiteral("BRead"));
    BDelete = new QPushButton(QStringLiteral("D&elete"), central);
    BDelete->setObjectName(QStringLiteral("BDelete"));
    BRefresh = new QPushButton(QStringLiteral("Re&fresh"), central);
    BRefresh->setObjectName(QStringLiteral("BRefresh"));
    BCancel = new QPushButton(Strings::text(Str::Close), central);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    for (QPushButton *b : {BRead, BDelete, BRefresh, BCancel})
        b->setAutoDefault(false);

    // The grid takes every extra pixel; the controls keep their places around it.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BRead);
    buttons->addWidget(BDelete);
    buttons->addWidget(BRefresh);
    buttons->addStretch();
    buttons->addWidget(BCancel);
    auto *top = new QHBoxLayout;
    top->addWidget(CBFolders);
    top->addStretch();
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(SGMail, 1);
    layout->addLayout(buttons);
    setCentralWidget(central);

    m_logic = new IndexFolder(SGMail->Cells(), m_handle, this);
    m_logic->setReaderOpener([this](const QVariantMap &args) { return openReader(args); });
    m_logic->setReaderLiveness([](int h) { return WindowRegistry::instance().isLive(h); });
    m_logic->setExpungeQuestion(&AskExpungeQuestion);
    m_folderCommands = new FolderCommands(*m_logic, this);
    buildMenus();

    connect(BRead, &QPushButton::clicked, this, &TFIndexFolder::BReadClick);
    connect(BDelete, &QPushButton::clicked, this, &TFIndexFolder::BDeleteClick);
    connect(BRefresh, &QPushButton::clicked, this, &TFIndexFolder::BRefreshClick);
    connect(BCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(SGMail, &QAbstractItemView::doubleClicked, this, [this] { BReadClick(); });
    connect(SGMail, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMFlag->popup(SGMail->viewport()->mapToGlobal(p)); });
    connect(SGMail, &TColorStringGrid::titlePressed, this,
            [this](int x, Qt::KeyboardModifiers mods) { SortFromTitle(*SGMail, x, mods); });
    connect(CBFolders, &QComboBox::activated, this,
            [this](int i) { m_logic->ChangeFolder(CBFolders->itemText(i)); });
    connect(m_logic, &IndexFolder::gridHidden, this, [this] { SGMail->setVisible(false); });
    connect(m_logic, &IndexFolder::indexBuilt, this, [this](bool any) {
        SGMail->setVisible(true);
        setMessageCommands(any);
        if (any)
            SGMail->SelectRow(SGMail->RowCount() - 1);
    });
    connect(m_logic, &IndexFolder::foldersChanged, this, &TFIndexFolder::fillFolderBox);
    connect(m_logic, &IndexFolder::foldersRebuilt, this, [this] { m_folderMenus->Rebuild(m_logic->folders); });
    connect(m_logic, &IndexFolder::showText, this, [](const QString &text) { showMessage(text); });
    connect(m_logic, &IndexFolder::raiseReader, this, [](int h) {
        if (QWidget *w = WindowRegistry::instance().window(h)) {
            w->show();
            w->raise();
            w->activateWindow();
        }
    });
    connect(m_logic, &IndexFolder::closeReader, this, [](int h) {
        if (QWidget *w = WindowRegistry::instance().window(h))
            w->close();
    });
    connect(m_logic, &IndexFolder::sendToReader, this, [](int h, const WindowMessage &m) {
        WindowRegistry::instance().send(h, m.message, m.wparam, m.lparam, m.text);
    });
    connect(m_folderMenus, &FolderMenus::folderChosen, this, [this](const QString &command, const QString &folder) {
        m_folderCommands->Run(command, folder, SGMail->SelectionTop(), SGMail->SelectionBottom(), SGMail->Row());
    });

    resize(820, 480);
    SetColumnWidths();
}

TFIndexFolder::~TFIndexFolder() = default;

int TFIndexFolder::openReader(const QVariantMap &args) { return ShowReaderWindow(args); }

QAction *TFIndexFolder::flagItem(QMenu *menu, const QString &caption, QChar key)
{
    QAction *a = menu->addAction(caption);
    connect(a, &QAction::triggered, this, [this, key] { FlagKey(key); });
    return a;
}

void TFIndexFolder::buildMenus()
{
    MIFolders = menuBar()->addMenu(QStringLiteral("&Folders"));
    MIFolders->setObjectName(QStringLiteral("MIFolders"));
    MIChangeFolder = MIFolders->addMenu(QStringLiteral("Change to:"));
    MIChangeFolder->setObjectName(QStringLiteral("MIChangeFolder"));
    MICreateFolder = MIFolders->addAction(QStringLiteral("Create"));
    MICreateFolder->setObjectName(QStringLiteral("MICreateFolder"));
    MIDeleteFolder = MIFolders->addMenu(QStringLiteral("Delete"));
    MIDeleteFolder->setObjectName(QStringLiteral("MIDeleteFolder"));
    MIRenameFolder = MIFolders->addMenu(QStringLiteral("Rename"));
    MIRenameFolder->setObjectName(QStringLiteral("MIRenameFolder"));
    MIFolders->addSeparator();
    MIRefreshFolder = MIFolders->addAction(QStringLiteral("Refresh"));
    MIRefreshFolder->setObjectName(QStringLiteral("MIRefreshFolder"));
    MISortFolder = MIFolders->addAction(QStringLiteral("Sort"));
    MISortFolder->setObjectName(QStringLiteral("MISortFolder"));
    MIFolders->addSeparator();
    MIClose = MIFolders->addAction(QStringLiteral("Close"));
    MIClose->setObjectName(QStringLiteral("MIClose"));

    MIMessage = menuBar()->addMenu(QStringLiteral("&Message"));
    MIMessage->setObjectName(QStringLiteral("MIMessage"));
    MIGetMesage = MIMessage->addAction(QStringLiteral("Get"));
    MIGetMesage->setObjectName(QStringLiteral("MIGetMesage"));
    MIDeleteMessage = MIMessage->addAction(QStringLiteral("Delete"));
    MIDeleteMessage->setObjectName(QStringLiteral("MIDeleteMessage"));
    MIUndeleteMessage = MIMessage->addAction(QStringLiteral("Undelete"));
    MIUndeleteMessage->setObjectName(QStringLiteral("MIUndeleteMessage"));
    MIFlagsMessage = MIMessage->addMenu(QStringLiteral("Flags"));
    MIFlagsMessage->setObjectName(QStringLiteral("MIFlagsMessage"));
    flagItem(MIFlagsMessage, QStringLiteral("Read"), u'R');
    flagItem(MIFlagsMessage, QStringLiteral("Answered"), u'A');
    flagItem(MIFlagsMessage, QStringLiteral("Flagged"), u'F');
    flagItem(MIFlagsMessage, QStringLiteral("Not Read"), u'r');
    flagItem(MIFlagsMessage, QStringLiteral("Not Answered"), u'a');
    flagItem(MIFlagsMessage, QStringLiteral("Not Flagged"), u'f');
    MIMessage->addSeparator();
    MICopyMessage = MIMessage->addMenu(QStringLiteral("Copy to:"));
    MICopyMessage->setObjectName(QStringLiteral("MICopyMessage"));
    MIMoveMessage = MIMessage->addMenu(QStringLiteral("Move To:"));
    MIMoveMessage->setObjectName(QStringLiteral("MIMoveMessage"));

    PMFlag = new QMenu(this);
    PMFlag->setObjectName(QStringLiteral("PMFlag"));
    flagItem(PMFlag, QStringLiteral("Read"), u'R');
    flagItem(PMFlag, QStringLiteral("Answered"), u'A');
    flagItem(PMFlag, QStringLiteral("Flagged"), u'F');
    flagItem(PMFlag, QStringLiteral("Deleted"), u'D');
    PMFlag->addSeparator();
    flagItem(PMFlag, QStringLiteral("Not Read"), u'r');
    flagItem(PMFlag, QStringLiteral("Not Answered"), u'a');
    flagItem(PMFlag, QStringLiteral("Not Flagged"), u'f');
    flagItem(PMFlag, QStringLiteral("Not Deleted"), u'd');

    connect(MICreateFolder, &QAction::triggered, this, &TFIndexFolder::MICreateFolderClick);
    connect(MIRefreshFolder, &QAction::triggered, this, &TFIndexFolder::BRefreshClick);
    connect(MISortFolder, &QAction::triggered, this, &TFIndexFolder::MISortFolderClick);
    connect(MIClose, &QAction::triggered, this, &QWidget::close);
    connect(MIGetMesage, &QAction::triggered, this, &TFIndexFolder::BReadClick);
    connect(MIDeleteMessage, &QAction::triggered, this, &TFIndexFolder::BDeleteClick);
    connect(MIUndeleteMessage, &QAction::triggered, this, &TFIndexFolder::UndeleteClick);

    m_folderMenus = new FolderMenus(MIChangeFolder, MICopyMessage, MIMoveMessage, MIDeleteFolder, MIRenameFolder, this);
    setMessageCommands(false);
}

void TFIndexFolder::fillFolderBox()
{
    const QSignalBlocker block(CBFolders);
    CBFolders->clear();
    CBFolders->addItems(m_logic->folders);
    CBFolders->setCurrentIndex(m_logic->selectedFolder);
}

void TFIndexFolder::setMessageCommands(bool on)
{
    BDelete->setEnabled(on);
    BRead->setEnabled(on);
    MIMessage->setEnabled(on);
    MIMessage->menuAction()->setEnabled(on);
    MISortFolder->setEnabled(on);
}

void TFIndexFolder::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    m_logic->Open();
    m_folderMenus->Rebuild(m_logic->folders);
}

void TFIndexFolder::closeEvent(QCloseEvent *event)
{
    m_logic->Close();
    event->accept();
}

void TFIndexFolder::SetColumnWidths() { SetIndexColumnWidths(*SGMail); }

void TFIndexFolder::BReadClick()
{
    if (BRead->isEnabled())
        m_logic->ReadMessage(SGMail->Row());
}

void TFIndexFolder::BDeleteClick()
{
    if (!BDelete->isEnabled())
        return;
    m_logic->Delete(SGMail->SelectionTop(), SGMail->SelectionBottom());
    SGMail->Repaint();
}

void TFIndexFolder::UndeleteClick()
{
    if (!MIMessage->isEnabled())
        return;
    m_logic->Undelete(SGMail->SelectionTop(), SGMail->SelectionBottom());
    SGMail->Repaint();
}

void TFIndexFolder::BRefreshClick() { m_logic->Refresh(); }

void TFIndexFolder::MISortFolderClick()
{
    if (MISortFolder->isEnabled())
        SortCommand(*SGMail, 0);
}

void TFIndexFolder::MICreateFolderClick() { m_folderCommands->CreateFolder(); }

void TFIndexFolder::FlagKey(QChar key)
{
    const int top = SGMail->SelectionTop();
    const int bottom = SGMail->SelectionBottom();
    switch (key.unicode()) {
    case 'R': m_logic->SetFlag(top, bottom, FlagString::Read, true); break;
    case 'r': m_logic->SetFlag(top, bottom, FlagString::Read, false); break;
    case 'A': m_logic->SetFlag(top, bottom, FlagString::Answered, true); break;
    case 'a': m_logic->SetFlag(top, bottom, FlagString::Answered, false); break;
    case 'F': m_logic->SetFlag(top, bottom, FlagString::Flagged, true); break;
    case 'f': m_logic->SetFlag(top, bottom, FlagString::Flagged, false); break;
    case 'D': m_logic->Delete(top, bottom); break;
    case 'd': m_logic->Undelete(top, bottom); break;
    default: return;
    }
    SGMail->Repaint();
}

bool TFIndexFolder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SGMail && event->type() == QEvent::Resize)
        SetColumnWidths();
    if (watched == SGMail && event->type() == QEvent::KeyPress)
        return HandleIndexGridKey(*static_cast<QKeyEvent *>(event),
                                  {[this] { BReadClick(); }, [this] { close(); }, [this] { BDeleteClick(); },
                                   [this] { UndeleteClick(); }, [this](QChar k) { FlagKey(k); }})
               || QMainWindow::eventFilter(watched, event);
    return QMainWindow::eventFilter(watched, event);
}

qintptr TFIndexFolder::windowMessage(const WindowMessage &msg)
{
    const qintptr r = m_logic->windowMessage(msg);
    SGMail->viewport()->update();
    return r;
}

} // namespace ondrel
