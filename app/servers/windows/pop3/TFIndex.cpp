#include "servers/windows/pop3/TFIndex.h"

#include "servers/pop3/Pop3IndexRows.h"
#include "servers/pop3/Pop3Session.h"
#include "servers/pop3/Pop3Texts.h"

#include "core/config/Settings.h"
#include "core/conversation/ShowFailure.h"
#include "store/grid/TSleeper.h"
#include "store/indexfolder/FlagString.h"
#include "store/mailbox/TempFiles.h"
#include "store/windows/grid/IndexGrid.h"
#include "store/windows/grid/SortCommand.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/windows/indexfolder/IndexFolderWindows.h"
#include "store/windows/mailbox/ExpungeQuestion.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/windows/TFProgress.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ondrel {

namespace {
constexpr int FlagsColumn = 2;
} // namespace

TFIndex::TFIndex(ClientSocket *socket, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFIndex"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Strings::text(Pop3Str::IndexCaption));
    m_handle = WindowRegistry::instance().add(this, QStringLiteral("TFIndex"), this);

    auto *central = new QWidget(this);
    Status = new QLabel(central);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    SGMail = new TColorStringGrid(central);
    SGMail->setObjectName(QStringLiteral("SGMail"));
    SetUpIndexGrid(*SGMail);
    SGMail->installEventFilter(this);

    BRead = new QPushButton(QStringLiteral("&Get message"), central);
    BRead->setObjectName(QStringLiteral("BRead"));
    BDelete = new QPushButton(QStringLiteral("D&elete"), central);
    BDelete->setObjectName(QStringLiteral("BDelete"));
    BUndelete = new QPushButton(QStringLiteral("&Undelete"), central);
    BUndelete->setObjectName(QStringLiteral("BUndelete"));
    BRefresh = new QPushButton(QStringLiteral("Re&fresh"), central);
    BRefresh->setObjectName(QStringLiteral("BRefresh"));
    BSort = new QPushButton(QStringLiteral("&Sort"), central);
    BSort->setObjectName(QStringLiteral("BSort"));
    BCancel = new QPushButton(Strings::text(Str::Close), central);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BRead, BDelete, BUndelete, BRefresh, BSort}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    BCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BCancel);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(SGMail, 1);
    layout->addLayout(buttons);
    layout->addWidget(Status);
    setCentralWidget(central);

    PMFlag = new QMenu(this);
    PMFlag->setObjectName(QStringLiteral("PMFlag"));
    const std::pair<const char *, char> items[] = {{"Read", 'R'},     {"Answered", 'A'},     {"Flagged", 'F'},
                                                   {"Deleted", 'D'},  {nullptr, 0},          {"Not Read", 'r'},
                                                   {"Not Answered", 'a'}, {"Not Flagged", 'f'}, {"Not Deleted", 'd'}};
    for (const auto &[caption, key] : items) {
        if (!caption) {
            PMFlag->addSeparator();
            continue;
        }
        const QChar k = QLatin1Char(key);
        connect(PMFlag->addAction(QString::fromLatin1(caption)), &QAction::triggered, this, [this, k] { FlagKey(k); });
    }

    Progress = new TFProgress(this);
    CSReadMail = new Pop3Session(socket ? socket : new TcpClientSocket, SGMail->Cells(), this);
    CSReadMail->setProgress(Progress);

    connect(BRead, &QPushButton::clicked, this, &TFIndex::BReadClick);
    connect(BDelete, &QPushButton::clicked, this, &TFIndex::BDeleteClick);
    connect(BUndelete, &QPushButton::clicked, this, &TFIndex::BUndeleteClick);
    connect(BRefresh, &QPushButton::clicked, this, &TFIndex::BRefreshClick);
    connect(BSort, &QPushButton::clicked, this, &TFIndex::BSortClick);
    connect(BCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(SGMail, &QAbstractItemView::doubleClicked, this, [this] { BReadClick(); });
    connect(SGMail, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMFlag->popup(SGMail->viewport()->mapToGlobal(p)); });
    connect(SGMail, &TColorStringGrid::titlePressed, this, [this](int x, Qt::KeyboardModifiers mods) {
        if (BSort->isEnabled())
            SortFromTitle(*SGMail, x, mods, [this](const QString &t) { setStatus(t); });
    });

    connect(CSReadMail, &Pop3Session::status, this, &TFIndex::setStatus);
    connect(CSReadMail, &Pop3Session::showText, this, [](const QString &text) { showMessage(text); });
    connect(CSReadMail, &Pop3Session::loggedIn, this, [this] { tellMainWindow(WM::LoginOk); });
    connect(CSReadMail, &Pop3Session::passwordRefused, this, [this] { tellMainWindow(WM::LoginFailed); });
    connect(CSReadMail, &Pop3Session::mailboxEmpty, this, [this] {
        m_cursor.reset();
        close();
    });
    connect(CSReadMail, &Pop3Session::indexFinished, this, &TFIndex::indexFinished);
    connect(CSReadMail, &Pop3Session::retrieveStarted, this,
            [this] { Progress->setWindowTitle(Strings::text(Pop3Str::RetrievingMessage)); });
    connect(CSReadMail, &Pop3Session::retrieved, this, &TFIndex::retrieved);
    connect(CSReadMail, &Pop3Session::retrieveFailed, this, &TFIndex::retrieveFailed);
    connect(CSReadMail, &Conversation::finished, this, &TFIndex::sessionEnded);
    connect(CSReadMail, &Conversation::failed, this, &TFIndex::sessionFailed);

    resize(820, 480);
    setCommands(false);
}

TFIndex::~TFIndex() = default;

void TFIndex::setStatus(const QString &text) { Status->setText(text); }

void TFIndex::setCommands(bool on)
{
    for (QPushButton *b : {BSort, BCancel, BRefresh, BDelete, BRead, BUndelete})
        b->setEnabled(on);
}

void TFIndex::tellMainWindow(int message)
{
    WindowRegistry &reg = WindowRegistry::instance();
    for (int h : reg.windowsOfClass(QStringLiteral("TFOndrel")))
        reg.send(h, message);
}

void TFIndex::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    connectToServer();
}

void TFIndex::connectToServer()
{
    const Settings &s = settings();
    SGMail->setVisible(false);
    setCommands(false);
    m_cursor.emplace();
    if (CSReadMail->isRunning())
        CSReadMail->finish();
    CSReadMail->start(s.MailHost, s.MailPort, s.UserName, s.Password, s.FastIndexing, s.TimeOut, s.NoopSlice);
}

void TFIndex::indexFinished(int count)
{
    Q_UNUSED(count);
    m_cursor.reset();
    setCommands(true);
    SGMail->setVisible(true);
    SGMail->setFocus();
    SGMail->SelectRow(SGMail->RowCount() - 1);
    SetIndexColumnWidths(*SGMail);
}

// --- reading

void TFIndex::BReadClick()
{
    const int row = SGMail->Row();
    if (!BRead->isEnabled() || row < 1 || CSReadMail->messageCount() < 1)
        return;
    bool ok = false;
    const qint64 number = SGMail->Cell(0, row).toLongLong(&ok);
    if (!ok)
        return;
    const int live = m_readers.liveReaderOf(number, [](int h) { return WindowRegistry::instance().isLive(h); });
    if (live != 0) {
        if (QWidget *w = WindowRegistry::instance().window(live)) {
            w->show();
            w->raise();
            w->activateWindow();
        }
        return;
    }
    QString path;
    if (!CreateWindowTempFile(quint64(m_handle), path).ok()) {
        showMessage(Strings::text(Str::ErrorWriting));
        return;
    }
    if (!CSReadMail->retrieve(number, path))
        QFile::remove(path);
}

void TFIndex::retrieved(qint64 number, const QString &path)
{
    SGMail->Repaint();
    if (m_navTarget != 0) {
        const int target = m_navTarget;
        m_navTarget = 0;
        WindowRegistry::instance().send(target, WM::ReaderLoad, qintptr(number), 0, path);
        return;
    }
    const int reader = openReader(number, path);
    if (reader == 0) {
        showMessage(Strings::text(Pop3Str::NoMemory));
        QFile::remove(path);
        return;
    }
    m_readers.add(reader, number);
}

void TFIndex::retrieveFailed()
{
    if (m_navTarget != 0) {
        const int target = m_navTarget;
        m_navTarget = 0;
        WindowRegistry::instance().send(target, WM::ReaderLoad, 0, 0, QString());
    }
}

int TFIndex::openReader(qint64 number, const QString &path)
{
    const QVariantMap args{{QStringLiteral("indexHandle"), m_handle},
                           {QStringLiteral("number"), number},
                           {QStringLiteral("count"), CSReadMail->messageCount()},
                           {QStringLiteral("file"), path}};
    return ShowReaderWindow(args);
}

void TFIndex::setRowFlag(int row, int flag, bool on)
{
    if (row < 1 || row >= SGMail->RowCount())
        return;
    SGMail->SetCell(FlagsColumn, row,
                    FlagString::with(SGMail->Cell(FlagsColumn, row), FlagString::Flag(flag), on));
}

qintptr TFIndex::windowMessage(const WindowMessage &msg)
{
    const auto rowOf = [this](qintptr n) { return RowShowing(SGMail->Cells(), n); };
    switch (msg.message) {
    case WM::IndexPrinted:
        setRowFlag(rowOf(msg.lparam), FlagString::Printed, true);
        break;
    case WM::IndexSaved:
        setRowFlag(rowOf(msg.lparam), FlagString::Saved, true);
        break;
    case WM::IndexReaderClosed:
        m_readers.closed(int(msg.wparam));
        break;
    case WM::IndexAnswered:
        setRowFlag(rowOf(msg.lparam), FlagString::Answered, true);
        break;
    case WM::IndexGoto: {
        const int sender = int(msg.wparam);
        const qint64 number = msg.lparam;
        QString path;
        if (number < 1 || number >= SGMail->RowCount() || !CreateWindowTempFile(quint64(m_handle), path).ok()) {
            WindowRegistry::instance().send(sender, WM::ReaderLoad, 0, 0, QString());
            return 1;
        }
        m_navTarget = sender;
        m_readers.retarget(sender, number);
        if (!CSReadMail->retrieve(number, path)) {
            QFile::remove(path);
            retrieveFailed();
        }
        return 1;
    }
    default:
        return 0;
    }
    SGMail->Repaint();
    return 1;
}

// --- flags

void TFIndex::BDeleteClick()
{
    if (!BDelete->isEnabled() || !CSReadMail->isOpen() || SGMail->Row() < 1)
        return;
    FlagKey(u'D');
}

void TFIndex::BUndeleteClick()
{
    if (!BUndelete->isEnabled() || !CSReadMail->isOpen() || SGMail->Row() < 1)
        return;
    FlagKey(u'd');
}

void TFIndex::FlagKey(QChar key)
{
    const QString keys = QStringLiteral("RrAaFfDd");
    const FlagString::Flag flags[] = {FlagString::Read, FlagString::Answered, FlagString::Flagged, FlagString::Deleted};
    const qsizetype i = keys.indexOf(key);
    if (i < 0)
        return;
    for (int r = qMax(1, SGMail->SelectionTop()); r <= SGMail->SelectionBottom(); ++r)
        setRowFlag(r, flags[i / 2], i % 2 == 0);
    SGMail->Repaint();
}

void TFIndex::BSortClick()
{
    if (BSort->isEnabled())
        SortCommand(*SGMail, 0, [this](const QString &t) { setStatus(t); });
}

// --- ending

void TFIndex::BRefreshClick()
{
    if (BRefresh->isEnabled())
        endSession(Ending::Refreshing);
}

void TFIndex::endSession(Ending how)
{
    m_ending = how;
    setCommands(false);
    QList<qint64> marked = MarkedForDeletion(SGMail->Cells());
    if (!marked.isEmpty() && settings().DeleteQuestion && !AskExpungeQuestion()) {
        setStatus(Strings::text(Pop3Str::NoneDeleted));
        marked.clear();
    }
    m_cursor.emplace();
    connect(CSReadMail, &Pop3Session::deletionsDone, this, [this](const QList<qint64> &refused) {
        if (!refused.isEmpty()) {
            QStringList numbers;
            for (qint64 n : refused)
                numbers << QString::number(n);
            showMessage(Strings::text(Pop3Str::ErrorPrefix) + Strings::text(Pop3Str::Deleting) + u' '
                        + numbers.join(QStringLiteral(", ")));
        }
        CSReadMail->quit();
    }, Qt::SingleShotConnection);
    if (!CSReadMail->commitDeletions(marked)) {
        disconnect(CSReadMail, &Pop3Session::deletionsDone, this, nullptr);
        CSReadMail->quit();
        if (!CSReadMail->isRunning() && how == Ending::Closing) {
            m_canClose = true;
            close();
        }
    }
}

void TFIndex::sessionEnded()
{
    m_cursor.reset();
    const Ending how = m_ending;
    m_ending = Ending::None;
    if (how == Ending::Refreshing) {
        SGMail->setVisible(false);
        SGMail->SetRowCount(2);
        for (int c = 0; c < 6; ++c)
            SGMail->SetCell(c, 1, QString());
        // Out of the session's own handler first: the pause runs the event loop.
        QTimer::singleShot(0, this, [this] {
            TSleeper pause(this);
            pause.Sleep(refreshPauseMs);
            connectToServer();
        });
        return;
    }
    m_canClose = true;
    close();
}

void TFIndex::sessionFailed(const Failure &failure)
{
    m_cursor.reset();
    m_ending = Ending::None;
    showFailure(failure);
    m_canClose = true;
    close();
}

void TFIndex::closeEvent(QCloseEvent *event)
{
    if (!m_canClose) {
        // Connected and idle: commit and quit first; the answer to QUIT closes the window.
        if (CSReadMail->isOpen() && !CSReadMail->busy() && m_ending == Ending::None) {
            event->ignore();
            endSession(Ending::Closing);
            return;
        }
        if (m_ending != Ending::None && CSReadMail->isRunning()) {
            event->ignore(); // already waiting for the server
            return;
        }
    }
    m_canClose = true;
    m_cursor.reset();
    // A session cut short here never sent QUIT: the server deletes nothing.
    if (CSReadMail->isRunning()) {
        const QSignalBlocker quiet(CSReadMail);
        CSReadMail->finish();
    }
    for (int h : m_readers.handles())
        if (QWidget *w = WindowRegistry::instance().window(h))
            w->close();
    m_readers.clear();
    DeleteWindowTempFiles(quint64(m_handle));
    event->accept();
}

bool TFIndex::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SGMail && event->type() == QEvent::Resize)
        SetIndexColumnWidths(*SGMail);
    if (watched == SGMail && event->type() == QEvent::KeyPress)
        return HandleIndexGridKey(*static_cast<QKeyEvent *>(event),
                                  {[this] { BReadClick(); }, [this] { close(); }, [this] { BDeleteClick(); },
                                   [this] { BUndeleteClick(); }, [this](QChar k) { FlagKey(k); }})
               || QMainWindow::eventFilter(watched, event);
    return QMainWindow::eventFilter(watched, event);
}

} // namespace ondrel
