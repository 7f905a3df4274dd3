#include "servers/windows/pop3/ServerIndexWindow.h"

#include "core/conversation/Conversation.h"

#include "servers/pop3/Pop3IndexRows.h"
#include "servers/pop3/Pop3Texts.h"

#include "store/indexfolder/FlagString.h"
#include "store/mailbox/TempFiles.h"
#include "store/windows/grid/IndexGrid.h"
#include "store/windows/grid/SortCommand.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/windows/indexfolder/IndexFolderWindows.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace ondrel {

namespace {
constexpr int FlagsColumn = 2;
} // namespace

ServerIndexWindow::ServerIndexWindow(const QString &className, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(className);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Strings::text(Pop3Str::IndexCaption));
    m_handle = WindowRegistry::instance().add(this, className, this);

    auto *central = new QWidget(this);
    Status = new QLabel(central);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    SGMail = new TColorStringGrid(central);
    SGMail->setObjectName(QStringLiteral("SGMail"));
    SetUpIndexGrid(*SGMail);
    SGMail->installEventFilter(this);

    const auto button = [central](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, central);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    BRead = button(QStringLiteral("&Get message"), "BRead");
    BDelete = button(QStringLiteral("D&elete"), "BDelete");
    BUndelete = button(QStringLiteral("&Undelete"), "BUndelete");
    BRefresh = button(QStringLiteral("Re&fresh"), "BRefresh");
    BSort = button(QStringLiteral("&Sort"), "BSort");
    BCancel = button(Strings::text(Str::Close), "BCancel");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BRead, BDelete, BUndelete, BRefresh, BSort})
        buttons->addWidget(b);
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

    connect(BRead, &QPushButton::clicked, this, [this] { BReadClick(); });
    connect(BDelete, &QPushButton::clicked, this, [this] { BDeleteClick(); });
    connect(BUndelete, &QPushButton::clicked, this, [this] { BUndeleteClick(); });
    connect(BRefresh, &QPushButton::clicked, this, [this] { BRefreshClick(); });
    connect(BSort, &QPushButton::clicked, this, &ServerIndexWindow::BSortClick);
    connect(BCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(SGMail, &QAbstractItemView::doubleClicked, this, [this] { BReadClick(); });
    connect(SGMail, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PMFlag->popup(SGMail->viewport()->mapToGlobal(p)); });
    connect(SGMail, &TColorStringGrid::titlePressed, this, [this](int x, Qt::KeyboardModifiers mods) {
        if (BSort->isEnabled())
            SortFromTitle(*SGMail, x, mods, [this](const QString &t) { setStatus(t); });
    });

    resize(820, 480);
    setCommands(false);
}

ServerIndexWindow::~ServerIndexWindow() = default;

void ServerIndexWindow::setStatus(const QString &text)
{
    m_status = text;
    Status->setText(SecureStatus(text, m_secure && m_secure->isEncrypted()));
}

void ServerIndexWindow::setSecureSource(Conversation *conversation)
{
    m_secure = conversation;
    // The lock appears as soon as the handshake is done, whatever the status said then.
    connect(conversation->socket(), &ClientSocket::encrypted, this, [this] { setStatus(m_status); });
    connect(conversation, &Conversation::finished, this, [this] { setStatus(m_status); });
    connect(conversation, &Conversation::failed, this, [this] { setStatus(m_status); });
}

void ServerIndexWindow::setCommands(bool on)
{
    for (QPushButton *b : {BSort, BCancel, BRefresh, BDelete, BRead, BUndelete})
        b->setEnabled(on);
}

void ServerIndexWindow::showGrid()
{
    setCommands(true);
    SGMail->setVisible(true);
    SGMail->setFocus();
    SGMail->SelectRow(SGMail->RowCount() - 1);
    SetIndexColumnWidths(*SGMail);
}

void ServerIndexWindow::tellMainWindow(int message)
{
    WindowRegistry &reg = WindowRegistry::instance();
    for (int h : reg.windowsOfClass(QStringLiteral("TFOndrel")))
        reg.send(h, message);
}

qint64 ServerIndexWindow::currentNumber() const
{
    const int row = SGMail->Row();
    if (row < 1)
        return 0;
    bool ok = false;
    const qint64 n = SGMail->Cell(0, row).toLongLong(&ok);
    return ok && n > 0 ? n : 0;
}

bool ServerIndexWindow::raiseReaderOf(qint64 number)
{
    const int live = m_readers.liveReaderOf(number, [](int h) { return WindowRegistry::instance().isLive(h); });
    QWidget *w = live != 0 ? WindowRegistry::instance().window(live) : nullptr;
    if (!w)
        return false;
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool ServerIndexWindow::openReader(qint64 number, qint64 count, const QString &path)
{
    const int reader = ShowReaderWindow({{QStringLiteral("indexHandle"), m_handle},
                                         {QStringLiteral("number"), number},
                                         {QStringLiteral("count"), count},
                                         {QStringLiteral("file"), path},
                                         // POP3: the file holds the message as the server sent it, stuffed, with its "." line.
                                         {QStringLiteral("stuffed"), m_stuffedFiles}});
    if (reader == 0) {
        showMessage(Strings::text(Pop3Str::NoMemory));
        QFile::remove(path);
        return false;
    }
    m_readers.add(reader, number);
    return true;
}

bool ServerIndexWindow::fetchForReading(const std::function<bool(const QString &path)> &retrieve)
{
    QString path;
    if (!CreateWindowTempFile(quint64(m_handle), path).ok()) {
        showMessage(Strings::text(Str::ErrorWriting));
        return false;
    }
    if (retrieve(path))
        return true;
    QFile::remove(path);
    return false;
}

void ServerIndexWindow::messageFetched(qint64 number, qint64 count, const QString &path)
{
    SGMail->Repaint();
    if (m_readerTarget != 0) {
        answerReader(std::exchange(m_readerTarget, 0), number, path);
        return;
    }
    openReader(number, count, path);
}

void ServerIndexWindow::fetchFailed()
{
    if (m_readerTarget != 0)
        answerReader(std::exchange(m_readerTarget, 0), 0, QString());
}

void ServerIndexWindow::answerReader(int target, qint64 number, const QString &path)
{
    WindowRegistry::instance().send(target, WM::ReaderLoad, qintptr(number), 0, path);
}

void ServerIndexWindow::closeReaders()
{
    for (int h : m_readers.handles())
        if (QWidget *w = WindowRegistry::instance().window(h))
            w->close();
    m_readers.clear();
}

void ServerIndexWindow::setRowFlag(int row, int flag, bool on)
{
    if (row < 1 || row >= SGMail->RowCount())
        return;
    SGMail->SetCell(FlagsColumn, row,
                    FlagString::with(SGMail->Cell(FlagsColumn, row), FlagString::Flag(flag), on));
}

void ServerIndexWindow::FlagKey(QChar key)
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

void ServerIndexWindow::BSortClick()
{
    if (BSort->isEnabled())
        SortCommand(*SGMail, 0, [this](const QString &t) { setStatus(t); });
}

qintptr ServerIndexWindow::windowMessage(const WindowMessage &msg)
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
    case WM::IndexGoto:
        if (msg.lparam < 1 || msg.lparam >= SGMail->RowCount()) {
            answerReader(int(msg.wparam), 0, QString());
            return 1;
        }
        m_readers.retarget(int(msg.wparam), msg.lparam);
        gotoMessage(int(msg.wparam), msg.lparam);
        break;
    default:
        return 0;
    }
    SGMail->Repaint();
    return 1;
}

bool ServerIndexWindow::eventFilter(QObject *watched, QEvent *event)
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
