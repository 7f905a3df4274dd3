#include "news/windows/TFIndexNN.h"

#include "news/NewsIndexRows.h"
#include "news/NewsTexts.h"
#include "news/NntpGroupSession.h"
#include "news/NewsServerSettings.h"

#include "core/conversation/ShowFailure.h"
#include "servers/pop3/Pop3IndexRows.h"
#include "store/grid/IndexColors.h"
#include "store/grid/SortGrid.h"
#include "store/indexfolder/FlagString.h"
#include "store/mailbox/TempFiles.h"
#include "store/windows/grid/IndexGrid.h"
#include "store/windows/grid/SortCommand.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/windows/indexfolder/IndexFolderWindows.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"

#include <QTimer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

bool TFIndexNN::fastIndexDefault = false;

namespace {
// The sort field of a column of the news layout (1), or -1.
int newsSortField(int column)
{
    switch (column) {
    case NewsColumn::Row: return SortByNumber;
    case NewsColumn::Date: return SortByDate;
    case NewsColumn::Lines: return SortBySize;
    case NewsColumn::From: return SortByFrom;
    case NewsColumn::Subject: return SortBySubject;
    default: return -1;
    }
}
} // namespace

TFIndexNN::TFIndexNN(const WindowArgs &args, ClientSocket *socket, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFIndexNN"));
    setAttribute(Qt::WA_DeleteOnClose);
    GroupName = args.value(QStringLiteral("group")).toString();
    setWindowTitle(Strings::text(NewsStr::IndexCaption) + u' ' + GroupName);
    m_handle = WindowRegistry::instance().add(this, QStringLiteral("TFIndexNN"), this);

    auto *central = new QWidget(this);
    SGNews = new TColorStringGrid(central);
    SGNews->setObjectName(QStringLiteral("SGNews"));
    SGNews->SetColCount(NewsColumn::Count);
    SGNews->SetRowCount(2);
    SGNews->SetDefaultRowHeight(16);
    SGNews->Cells().SetRow(0, {QStringLiteral("Num:"), QStringLiteral("Flags:"), QStringLiteral("Date:"),
                               QStringLiteral("Lines:"), QStringLiteral("From:"), QStringLiteral("Subject:"),
                               QStringLiteral("Article:")});
    SGNews->OnGetCellColor = [](TColorStringGrid *g, int row, int col, const TColorStringGrid::CellState &,
                                TColorStringGrid::CellPaint &paint) {
        paint.fontColor = IndexCellColor(row, col == NewsColumn::Flags ? 2 : col, g->Cell(NewsColumn::Flags, row));
    };
    SGNews->installEventFilter(this);
    SGNews->setVisible(false);
    Status = new QLabel(central);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    const auto button = [central](int text, const char *name) {
        auto *b = new QPushButton(Strings::text(text), central);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    BRead = button(NewsStr::ReadArticle, "BRead");
    BRefresh = button(NewsStr::Refresh, "BRefresh");
    BSort = button(NewsStr::Sort, "BSort");
    BCancel = button(Str::Close, "BCancel");
    CBFastIndex = new QCheckBox(Strings::text(NewsStr::FastIndex), central);
    CBFastIndex->setObjectName(QStringLiteral("CBFastIndex"));
    CBFastIndex->setChecked(fastIndexDefault);
    auto *buttons = new QHBoxLayout;
    for (QWidget *b : std::initializer_list<QWidget *>{BRead, BRefresh, BSort, CBFastIndex})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BCancel);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(SGNews, 1);
    layout->addLayout(buttons);
    layout->addWidget(Status);
    setCentralWidget(central);

    CSReadNews = new NntpGroupSession(socket ? socket : new TcpClientSocket, SGNews->Cells(), this);
    CSReadNews->setBusyCursor(true);
    connect(CSReadNews, &NntpConversation::status, Status,
            [this](const QString &text) { Status->setText(SecureStatus(text, CSReadNews->isEncrypted())); });
    connect(CSReadNews, &NntpGroupSession::indexFinished, this, &TFIndexNN::indexDone);
    connect(CSReadNews, &NntpGroupSession::groupEmpty, this, [this] {
        setCommands(true);
        showMessage(Strings::text(NewsStr::NoNews));
        close();
    });
    connect(CSReadNews, &NntpGroupSession::articleReady, this,
            [this](qint64, const QString &path) { articleReady(path); });
    connect(CSReadNews, &Conversation::failed, this, &TFIndexNN::failed);
    connect(CBFastIndex, &QCheckBox::toggled, this, [](bool on) { fastIndexDefault = on; });
    connect(BRead, &QPushButton::clicked, this, &TFIndexNN::BReadClick);
    connect(BRefresh, &QPushButton::clicked, this, &TFIndexNN::BRefreshClick);
    connect(BSort, &QPushButton::clicked, this, &TFIndexNN::BSortClick);
    connect(BCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(SGNews, &QAbstractItemView::doubleClicked, this, &TFIndexNN::BReadClick);
    connect(SGNews, &TColorStringGrid::titlePressed, this, &TFIndexNN::titleClick);
    setCommands(false);
    BCancel->setEnabled(true);
    resize(860, 480);
}

TFIndexNN::~TFIndexNN() = default;

int TFIndexNN::NewsMode() const { return CSReadNews->mode(); }

void TFIndexNN::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    buildIndex();
}

void TFIndexNN::setCommands(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{BRead, BRefresh, BSort, CBFastIndex})
        w->setEnabled(on);
}

void TFIndexNN::buildIndex()
{
    if (CSReadNews->isRunning())
        return;
    setCommands(false);
    SGNews->setVisible(false);
    m_indexed = false;
    CSReadNews->setServer(NewsServerSettings());
    CSReadNews->setComponentTimeOut(NewsServerSettings().timeOutMs / 1000);
    CSReadNews->setFastIndex(CBFastIndex->isChecked());
    CSReadNews->buildIndex(GroupName.toUtf8());
}

void TFIndexNN::indexDone()
{
    m_indexed = true;
    setCommands(true);
    SGNews->setVisible(true);
    SetIndexColumnWidths(*SGNews);
    // The six index columns fill the grid: the article number's room, wide enough for its
    // title, comes out of the subject's.
    const int title = SGNews->fontMetrics().horizontalAdvance(SGNews->Cell(NewsColumn::Article, 0)) + 12;
    const int article = qMax(SGNews->columnWidth(0), title);
    SGNews->setColumnWidth(NewsColumn::Article, article);
    SGNews->setColumnWidth(NewsColumn::Subject, qMax(article, SGNews->columnWidth(NewsColumn::Subject) - article));
    SGNews->setFocus();
    SGNews->SelectRow(SGNews->RowCount() - 1);
    Status->clear();
}

void TFIndexNN::BRefreshClick()
{
    if (BRefresh->isEnabled() && !CSReadNews->isRunning())
        buildIndex();
}

void TFIndexNN::BReadClick()
{
    if (!BRead->isEnabled() || CSReadNews->isRunning())
        return;
    const int row = SGNews->Row();
    if (row < 1 || row >= SGNews->RowCount())
        return;
    const qint64 number = SGNews->Cell(NewsColumn::Row, row).toLongLong();
    const int live = m_readers.liveReaderOf(number, [](int h) { return WindowRegistry::instance().isLive(h); });
    if (QWidget *w = live ? WindowRegistry::instance().window(live) : nullptr) {
        w->show();
        w->raise();
        w->activateWindow();
        return;
    }
    m_waitingReader = 0;
    fetchRow(row);
}

bool TFIndexNN::fetchRow(int row)
{
    bool ok = false;
    const qint64 article = SGNews->Cell(NewsColumn::Article, row).toLongLong(&ok);
    QString path;
    if (!ok || !CreateWindowTempFile(quint64(m_handle), path).ok()) {
        showMessage(Strings::text(Str::ErrorWriting));
        return false;
    }
    m_fetchRow = row;
    setCommands(false);
    CSReadNews->setServer(NewsServerSettings());
    if (!CSReadNews->fetchArticle(GroupName.toUtf8(), article, path)) {
        QFile::remove(path);
        setCommands(true);
        return false;
    }
    return true;
}

void TFIndexNN::setRowFlag(int row, int flag)
{
    if (row < 1 || row >= SGNews->RowCount())
        return;
    SGNews->SetCell(NewsColumn::Flags, row,
                    FlagString::with(SGNews->Cell(NewsColumn::Flags, row), FlagString::Flag(flag), true));
    SGNews->Repaint();
}

void TFIndexNN::articleReady(const QString &path)
{
    const int row = m_fetchRow;
    setRowFlag(row, FlagString::Read);
    setCommands(true);
    Status->clear();
    const qint64 number = SGNews->Cell(NewsColumn::Row, row).toLongLong();
    if (m_waitingReader != 0) {
        const int target = std::exchange(m_waitingReader, 0);
        WindowRegistry::instance().send(target, WM::ReaderLoad, qintptr(number), 0, path);
        return;
    }
    // The file holds the article as posted: the reading window takes it as it is.
    const int reader = ShowReaderWindow({{QStringLiteral("indexHandle"), m_handle},
                                         {QStringLiteral("number"), number},
                                         {QStringLiteral("count"), SGNews->RowCount() - 1},
                                         {QStringLiteral("file"), path},
                                         {QStringLiteral("stuffed"), false},
                                         {QStringLiteral("news"), true}});
    if (reader == 0) {
        showMessage(Strings::text(NewsStr::NoMemory));
        QFile::remove(path);
        return;
    }
    m_readers.add(reader, number);
}

void TFIndexNN::failed(const Failure &failure)
{
    const bool fetching = CSReadNews->mode() == NntpGroupSession::ArticleMode;
    const bool trusted = showFailure(failure); // a certificate trusted now: the index is built again
    if (trusted && !fetching) {
        QTimer::singleShot(0, this, &TFIndexNN::buildIndex);
        return;
    }
    if (fetching && failure.kind != Failure::Kind::TimedOut) {
        if (m_waitingReader != 0)
            WindowRegistry::instance().send(std::exchange(m_waitingReader, 0), WM::ReaderLoad, 0, 0, QString());
        setCommands(m_indexed);
        DeleteWindowTempFiles(quint64(m_handle));
        return;
    }
    close(); // a time-out, or an index that could not be built
}

void TFIndexNN::BSortClick()
{
    if (BSort->isEnabled())
        SortCommand(*SGNews, 1, [this](const QString &t) { Status->setText(t); });
}

void TFIndexNN::titleClick(int x, Qt::KeyboardModifiers modifiers)
{
    const int field = newsSortField(SGNews->ColumnAtX(x));
    if (!BSort->isEnabled() || field < 0)
        return;
    SortSettings &s = sortSettings();
    s.Field = field;
    s.Order = (modifiers & Qt::ControlModifier) ? 1 : 0;
    s.Cancelled = false;
    SortIndexGrid(*SGNews, 1, [this](const QString &t) { Status->setText(t); });
}

qintptr TFIndexNN::windowMessage(const WindowMessage &msg)
{
    const auto rowOf = [this](qintptr n) { return RowShowing(SGNews->Cells(), n); };
    switch (msg.message) {
    case WM::IndexPrinted: setRowFlag(rowOf(msg.lparam), FlagString::Printed); break;
    case WM::IndexSaved: setRowFlag(rowOf(msg.lparam), FlagString::Saved); break;
    case WM::IndexAnswered: setRowFlag(rowOf(msg.lparam), FlagString::Answered); break;
    case WM::IndexReaderClosed: m_readers.closed(int(msg.wparam)); break;
    case WM::IndexGoto: {
        const int row = rowOf(msg.lparam);
        if (row < 1 || CSReadNews->isRunning()) {
            WindowRegistry::instance().send(int(msg.wparam), WM::ReaderLoad, 0, 0, QString());
            return 1;
        }
        m_readers.retarget(int(msg.wparam), msg.lparam);
        m_waitingReader = int(msg.wparam);
        if (!fetchRow(row))
            WindowRegistry::instance().send(std::exchange(m_waitingReader, 0), WM::ReaderLoad, 0, 0, QString());
        return 1;
    }
    default: return 0;
    }
    return 1;
}

bool TFIndexNN::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SGNews && event->type() == QEvent::KeyPress)
        return HandleIndexGridKey(*static_cast<QKeyEvent *>(event), {[this] { BReadClick(); }, [this] { close(); },
                                                                     {}, {}, {}})
               || QMainWindow::eventFilter(watched, event);
    return QMainWindow::eventFilter(watched, event);
}

void TFIndexNN::closeEvent(QCloseEvent *event)
{
    if (CSReadNews->isRunning()) {
        const QSignalBlocker quiet(CSReadNews);
        CSReadNews->abandon();
    }
    for (int h : m_readers.handles())
        if (QWidget *w = WindowRegistry::instance().window(h))
            w->close();
    m_readers.clear();
    DeleteWindowTempFiles(quint64(m_handle));
    event->accept();
}

} // namespace ondrel
