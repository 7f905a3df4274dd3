#include "servers/windows/imap/TFIdximap.h"

#include "servers/imap/ImapIndexRows.h"
#include "servers/imap/ImapSession.h"
#include "servers/imap/ImapAppender.h"
#include "servers/imap/ImapTexts.h"
#include "servers/windows/imap/TFStdDlg.h"

#include "core/config/Settings.h"
#include "core/conversation/ShowFailure.h"
#include "mime/types/NotifySound.h"
#include "store/indexfolder/FlagString.h"
#include "store/mailbox/TempFiles.h"
#include "store/windows/grid/TColorStringGrid.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/TFProgress.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <utility>

namespace ondrel {

namespace {
constexpr int FlagsColumn = 2;
constexpr int CheckTickMs = 60000;
} // namespace

TFIdximap::TFIdximap(ClientSocket *socket, const WindowArgs &args, QWidget *parent)
    : ServerIndexWindow(QStringLiteral("TFIdximap"), parent)
{
    setWindowTitle(Strings::text(ImapStr::IndexCaption));
    m_stuffedFiles = false; // FETCH RFC822 gives the message as it is
    const Settings &s = settings();
    RemoteDir = args.value(QStringLiteral("remoteDir"), s.IMAPRemoteDir).toString();
    CurrentFolder = args.value(QStringLiteral("folder"), QStringLiteral("INBOX")).toString();
    settings().ImapIndexHandle = handle();

    // The IMAP window has no Undelete and no Sort button: the menus hold them.
    BUndelete->hide();
    BSort->hide();

    CBRemoteFolders = new QComboBox(this);
    CBRemoteFolders->setObjectName(QStringLiteral("CBRemoteFolders"));
    CBRemoteFolders->addItem(QStringLiteral("INBOX"));
    // A long folder list scrolls in a popup of 20 rows; styles that drop the whole list
    // down ignore the row limit unless told to use the list popup.
    CBRemoteFolders->setMaxVisibleItems(20);
    CBRemoteFolders->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    LReadWrite = new QLabel(this);
    LReadWrite->setObjectName(QStringLiteral("LReadWrite"));
    LVersionIMAP = new QLabel(this);
    LVersionIMAP->setObjectName(QStringLiteral("LVersionIMAP"));
    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 2, 4, 2);
    topLayout->addWidget(CBRemoteFolders, 1);
    topLayout->addWidget(LReadWrite);
    topLayout->addWidget(LVersionIMAP);
    setMenuWidget(nullptr);
    if (auto *layout = qobject_cast<QBoxLayout *>(centralWidget()->layout()))
        layout->insertWidget(0, top);
    connect(CBRemoteFolders, &QComboBox::activated, this,
            [this](int i) { changeFolder(CBRemoteFolders->itemText(i)); });

    SGMail->OnGetCellColor = [this](TColorStringGrid *g, int row, int, const TColorStringGrid::CellState &,
                                    TColorStringGrid::CellPaint &paint) {
        bool ok = false;
        const qint64 n = g->Cell(0, row).toLongLong(&ok);
        paint.fontColor = ImapRowColor(row, g->Cell(FlagsColumn, row), ok && FoundList.contains(n));
    };

    Progress = new TFProgress(this);
    CSReadMail = new ImapSession(socket ? socket : new TcpClientSocket, SGMail->Cells(), this);
    CSReadMail->setRemoteDir(RemoteDir);
    CSReadMail->setCurrentFolder(CurrentFolder);
    CSReadMail->setOptions({s.ImapPipelining, s.ImapIdle});
    CSReadMail->setFolderListHook([this] { requestFolders(); });

    Timernoop = new QTimer(this);
    Timernoop->setObjectName(QStringLiteral("Timernoop"));
    Timernoop->setInterval(CheckTickMs);
    connect(Timernoop, &QTimer::timeout, this, &TFIdximap::TimernoopTimer);

    runStdDlg = [](TFStdDlg &dlg) { dlg.exec(); };

    buildMenus();
    connectSession();
    setUpFolders();
    setMenus(false);
    MIClose->setEnabled(true);
}

TFIdximap::~TFIdximap()
{
    if (settings().ImapIndexHandle == handle())
        settings().ImapIndexHandle = 0;
}

void TFIdximap::buildMenus()
{
    QMenuBar *bar = menuBar();
    const auto action = [this](QMenu *menu, const QString &caption, const char *name, auto slot) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    const auto submenu = [](QMenu *menu, const QString &caption, const char *name) {
        QMenu *m = menu->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    MIFolders = bar->addMenu(QStringLiteral("&Folders"));
    MIFolders->setObjectName(QStringLiteral("MIFolders"));
    MIChangeFolder = submenu(MIFolders, QStringLiteral("C&hange folder"), "MIChangeFolder");
    MICreateFolder = action(MIFolders, QStringLiteral("&Create folder..."), "MICreateFolder",
                            &TFIdximap::MICreateFolderClick);
    MIDeleteFolder = submenu(MIFolders, QStringLiteral("&Delete folder"), "MIDeleteFolder");
    MIRenameFolder = submenu(MIFolders, QStringLiteral("Re&name folder"), "MIRenameFolder");
    MIFolders->addSeparator();
    MIExpunge = action(MIFolders, QStringLiteral("&Expunge"), "MIExpunge", &TFIdximap::MIExpungeClick);
    MIRefresh = action(MIFolders, QStringLiteral("Re&fresh"), "MIRefresh", &TFIdximap::BRefreshClick);
    MISearchFolders = action(MIFolders, QStringLiteral("&Search..."), "MISearchFolders",
                             &TFIdximap::MISearchFoldersClick);
    MISort = action(MIFolders, QStringLiteral("S&ort..."), "MISort", &TFIdximap::MISortClick);
    MIFolders->addSeparator();
    MIClose = action(MIFolders, Strings::text(Str::Close), "MIClose", &QWidget::close);

    MIMessages = bar->addMenu(QStringLiteral("&Messages"));
    MIMessages->setObjectName(QStringLiteral("MIMessages"));
    MIGet = action(MIMessages, QStringLiteral("&Get message"), "MIGet", &TFIdximap::BReadClick);
    MICopyMessage = submenu(MIMessages, QStringLiteral("&Copy to"), "MICopyMessage");
    MIMoveMessage = submenu(MIMessages, QStringLiteral("&Move to"), "MIMoveMessage");
    MIDelete = action(MIMessages, QStringLiteral("&Delete"), "MIDelete", &TFIdximap::BDeleteClick);
    MIUndelete = action(MIMessages, QStringLiteral("&Undelete"), "MIUndelete", &TFIdximap::BUndeleteClick);
    MIFlags = submenu(MIMessages, QStringLiteral("F&lags"), "MIFlags");
    const auto flag = [this](const QString &caption, const char *name, char key) {
        QAction *a = MIFlags->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        const QChar k = QLatin1Char(key);
        connect(a, &QAction::triggered, this, [this, k] { FlagKey(k); });
        return a;
    };
    SBMFlagRead = flag(QStringLiteral("&Read"), "SBMFlagRead", 'R');
    SBMFlagAnswered = flag(QStringLiteral("&Answered"), "SBMFlagAnswered", 'A');
    SBMFlagFlagged = flag(QStringLiteral("&Flagged"), "SBMFlagFlagged", 'F');
    MIFlags->addSeparator();
    SBMFlagNotRead = flag(Strings::text(ImapStr::NotRead), "SBMFlagNotRead", 'r');
    SBMFlagNotAnswered = flag(QStringLiteral("Not A&nswered"), "SBMFlagNotAnswered", 'a');
    SBMFlagNotFlagged = flag(QStringLiteral("Not F&lagged"), "SBMFlagNotFlagged", 'f');
}

void TFIdximap::setMenus(bool all)
{
    for (QMenu *m : {MIDeleteFolder, MIRenameFolder, MICopyMessage, MIMoveMessage, MIFlags})
        m->setEnabled(all);
    for (QAction *a : {MIExpunge, MISearchFolders, MISort, MIGet, MIDelete, MIUndelete})
        a->setEnabled(all);
}

void TFIdximap::connectSession()
{
    setSecureSource(CSReadMail);
    connect(CSReadMail, &ImapSession::status, this, &TFIdximap::setStatus);
    connect(CSReadMail, &ImapSession::showText, this, [](const QString &text) { showMessage(text); });
    connect(CSReadMail, &ImapSession::commandRefused, this, &TFIdximap::setStatus);
    connect(CSReadMail, &ImapSession::loggedInSignal, this, [] { tellMainWindow(WM::LoginOk); });
    connect(CSReadMail, &ImapSession::passwordRefused, this, [] { tellMainWindow(WM::LoginFailed); });
    connect(CSReadMail, &ImapSession::versionKnown, LVersionIMAP, &QLabel::setText);
    connect(CSReadMail, &ImapSession::selected, this, [this](const QString &mark, bool) { LReadWrite->setText(mark); });
    connect(CSReadMail, &ImapSession::selectRefused, this, [this] {
        m_cursor.reset();
        setCommands(false);
        BCancel->setEnabled(true);
        BRefresh->setEnabled(true);
        setMenus(false);
    });
    connect(CSReadMail, &ImapSession::folderEmpty, this, [this] {
        m_cursor.reset();
        LastRecent = CSReadMail->recentCount();
        setCommands(false);
        BCancel->setEnabled(true);
        BRefresh->setEnabled(true);
        setMenus(false);
        rebuildFolderMenus();
        raise();
        activateWindow();
    });
    connect(CSReadMail, &ImapSession::indexFinished, this, [this] {
        m_cursor.reset();
        LastRecent = CSReadMail->recentCount();
        indexShown();
    });
    connect(CSReadMail, &ImapSession::rowsChanged, this, [this] {
        SGMail->Repaint();
        // New mail in an empty folder: the index appears.
        if (CSReadMail->indexed() && CSReadMail->messageCount() > 0 && !SGMail->isVisible() && !m_closing
            && CSReadMail->isIdle())
            indexShown();
    });
    connect(CSReadMail, &ImapSession::retrieveStarted, this, [this] {
        Progress->setWindowTitle(Strings::text(ImapStr::RetrievingMessage));
        Progress->begin();
    });
    connect(CSReadMail, &ImapSession::retrieveProgress, this, [this](int p) { Progress->setPercent(p); });
    connect(CSReadMail, &ImapSession::retrieved, this, [this](qint64 number, const QString &path) {
        m_cursor.reset();
        Progress->end();
        messageFetched(number, CSReadMail->messageCount(), path);
    });
    connect(CSReadMail, &ImapSession::retrieveFailed, this, [this] {
        m_cursor.reset();
        Progress->end();
        fetchFailed();
    });
    connect(CSReadMail, &ImapSession::storeDone, this, [this] {
        m_cursor.reset();
        SGMail->Repaint();
    });
    // Queued: the new-mail dialog runs from the event loop, never inside the session's reading of a reply.
    connect(CSReadMail, &ImapSession::recent, this, &TFIdximap::newMail, Qt::QueuedConnection);
    connect(CSReadMail, &Conversation::finished, this, &TFIdximap::sessionEnded);
    connect(CSReadMail, &Conversation::failed, this, &TFIdximap::sessionFailed);
}

void TFIdximap::indexShown()
{
    showGrid();
    BUndelete->setEnabled(false);
    BSort->setEnabled(true);
    setMenus(true);
    rebuildFolderMenus();
    raise();
    activateWindow();
}

void TFIdximap::showEvent(QShowEvent *event)
{
    ServerIndexWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    connectToServer();
}

void TFIdximap::connectToServer()
{
    const Settings &s = settings();
    SGMail->setVisible(false);
    setCommands(false);
    setMenus(false);
    LastRecent = 0;
    checkTicks = 0;
    m_cursor.emplace();
    CSReadMail->setSecurity(s.MailSecurity);
    CSReadMail->start(s.MailHost, s.MailPort, s.UserName, s.Password, s.TimeOut);
    Timernoop->start();
}

QList<qint64> TFIdximap::selectedNumbers() const
{
    QList<qint64> out;
    for (int r = qMax(1, SGMail->SelectionTop()); r <= SGMail->SelectionBottom() && r < SGMail->RowCount(); ++r) {
        bool ok = false;
        const qint64 n = SGMail->Cell(0, r).toLongLong(&ok);
        if (ok && n > 0)
            out.append(n);
    }
    return out;
}

// --- reading

void TFIdximap::BReadClick()
{
    const qint64 number = currentNumber();
    if (!BRead->isEnabled() || number < 1 || CSReadMail->messageCount() < 1 || raiseReaderOf(number))
        return;
    fetch(number);
}

bool TFIdximap::fetch(qint64 number)
{
    if (!CSReadMail->isIdle())
        return false;
    m_cursor.emplace();
    if (fetchForReading([this, number](const QString &path) { return CSReadMail->retrieve(number, path); }))
        return true;
    m_cursor.reset();
    return false;
}

void TFIdximap::gotoMessage(int sender, qint64 number)
{
    m_readerTarget = sender;
    if (!fetch(number))
        fetchFailed();
}

// --- flags

void TFIdximap::FlagKey(QChar key)
{
    const QByteArray flags = StoreFlagsFor(key);
    const QList<qint64> numbers = selectedNumbers();
    if (flags.isEmpty() || numbers.isEmpty() || !CSReadMail->indexed() || !CSReadMail->isRunning()
        || !SGMail->isVisible())
        return;
    ServerIndexWindow::FlagKey(key); // the cells change at once
    m_cursor.emplace();
    if (!CSReadMail->store(numbers, flags))
        m_cursor.reset();
}

void TFIdximap::BDeleteClick()
{
    if (BDelete->isEnabled())
        FlagKey(u'D');
}

void TFIdximap::BUndeleteClick()
{
    if (MIUndelete->isEnabled())
        FlagKey(u'd');
}

// --- expunge, refresh

void TFIdximap::waitUntil(const std::function<bool()> &done)
{
    QPointer<ImapSession> session = CSReadMail;
    while (session && session->isRunning() && !done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

bool TFIdximap::expungeDeleted()
{
    bool marked = false;
    for (int r = 1; r < SGMail->RowCount() && !marked; ++r)
        marked = FlagString::has(SGMail->Cell(FlagsColumn, r), FlagString::Deleted);
    if (!marked || !CSReadMail->isIdle())
        return false;
    if (settings().DeleteQuestion
        && !confirmYesNo(Dialogs::Kind::Information, Strings::text(Str::ProgramName),
                         Strings::text(ImapStr::ExpungeQuestion)))
        return false;
    bool over = false;
    const QMetaObject::Connection c = connect(CSReadMail, &ImapSession::expunged, this, [&over] { over = true; });
    m_cursor.emplace();
    if (CSReadMail->expunge())
        waitUntil([&over] { return over; });
    disconnect(c);
    m_cursor.reset();
    return over;
}

void TFIdximap::reselect()
{
    if (!CSReadMail->isIdle())
        return;
    SGMail->setVisible(false);
    setCommands(false);
    setMenus(false);
    FoundList.clear();
    m_cursor.emplace();
    CSReadMail->selectFolder(CurrentFolder);
}

void TFIdximap::MIExpungeClick()
{
    if (expungeDeleted())
        reselect();
}

void TFIdximap::BRefreshClick()
{
    if (!BRefresh->isEnabled() || !CSReadMail->isIdle())
        return;
    expungeDeleted();
    reselect();
}

// --- new mail

void TFIdximap::TimernoopTimer()
{
    ++checkTicks;
    const int every = settings().CheckMailTime;
    if (checkTicks < every)
        return;
    // Only while idle: never inside the index, a STORE series or a folder command; the next tick tries again.
    if (!CSReadMail->isIdle() || CSReadMail->idling())
        return;
    checkTicks = 0;
    CSReadMail->check();
}

void TFIdximap::newMail(int recent)
{
    if (recent <= LastRecent)
        return;
    const QString text = Strings::text(ImapStr::NewMessages) + u' ' + QString::number(recent - LastRecent)
                         + QStringLiteral(" (") + QString::number(recent) + u' ' + Strings::text(ImapStr::NotRead)
                         + u')';
    setStatus(text);
    PlayNotifySound();
    TFStdDlg *dlg = nullptr;
    WindowRegistry &reg = WindowRegistry::instance();
    if (QWidget *w = reg.single(QStringLiteral("TFStdDlg")))
        dlg = qobject_cast<TFStdDlg *>(w);
    if (!dlg) {
        dlg = qobject_cast<TFStdDlg *>(reg.create(QStringLiteral("TFStdDlg")));
        if (!dlg)
            dlg = new TFStdDlg;
        if (reg.handleOf(dlg) == 0)
            reg.add(dlg, QStringLiteral("TFStdDlg"), nullptr);
    }
    if (dlg->isShowing()) {
        dlg->raise();
        dlg->activateWindow();
        return;
    }
    dlg->LabelMsg->setText(text);
    dlg->Boton1->setText(Strings::text(1));
    dlg->Boton2->setText(QStringLiteral("Re&fresh"));
    dlg->setTag(2);
    QPointer<TFIdximap> self = this;
    runStdDlg(*dlg);
    if (!self)
        return;
    LastRecent = recent;
    if (dlg->tag() == 2) {
        if (BRefresh->isEnabled())
            BRefreshClick();
        else
            reselect();
    }
}

// --- window messages

qintptr TFIdximap::windowMessage(const WindowMessage &msg)
{
    if (msg.message == WM::AppendRequest)
        return appendRequest(msg.text);
    return ServerIndexWindow::windowMessage(msg);
}

// --- ending

void TFIdximap::sessionEnded()
{
    m_cursor.reset();
    m_canClose = true;
    close();
}

void TFIdximap::sessionFailed(const Failure &failure)
{
    m_cursor.reset();
    Progress->end();
    if (showFailure(failure)) { // the server's certificate is trusted now: again
        QTimer::singleShot(0, this, &TFIdximap::connectToServer);
        return;
    }
    m_canClose = true;
    close();
}

void TFIdximap::closeEvent(QCloseEvent *event)
{
    // Appends taken for other windows end first: a LOGOUT or a closed connection would cut the message.
    if (!m_canClose && !m_closing && Appender && CSReadMail->isRunning()) {
        const QPointer<TFIdximap> self = this;
        waitUntil([this] { return !Appender->active() && Appender->waiting() == 0; });
        if (!self)
            return;
    }
    settings().ImapIndexHandle = 0;
    Timernoop->stop();
    // A read-only folder: the connection is closed without LOGOUT (below).
    const bool logOut = CSReadMail->loggedIn() && !CSReadMail->readOnly();
    if (!m_canClose && CSReadMail->isRunning() && logOut) {
        event->ignore();
        if (m_closing)
            return; // already waiting for the server
        m_closing = true;
        expungeDeleted();
        closeReaders();
        m_cursor.emplace();
        CSReadMail->logout(); // its reply (or a time-out, or the server's close) closes the window
        return;
    }
    m_canClose = true;
    m_cursor.reset();
    if (CSReadMail->isRunning()) {
        const QSignalBlocker quiet(CSReadMail);
        CSReadMail->abandon();
    }
    closeReaders();
    DeleteWindowTempFiles(quint64(handle()));
    event->accept();
}

} // namespace ondrel
