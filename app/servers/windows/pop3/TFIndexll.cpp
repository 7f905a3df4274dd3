#include "servers/windows/pop3/TFIndexll.h"

#include "servers/pop3/Pop3IndexRows.h"
#include "servers/pop3/Pop3RetrieveAll.h"
#include "servers/pop3/Pop3Texts.h"
#include "servers/pop3/RetrieveStore.h"

#include "core/config/Settings.h"
#include "core/conversation/ShowFailure.h"
#include "store/indexfolder/FlagString.h"
#include "store/mailbox/Mailbox.h"
#include "store/mailbox/TempFiles.h"
#include "store/windows/grid/TColorStringGrid.h"
#include "store/windows/mailbox/ExpungeQuestion.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"

#include <QCloseEvent>
#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace ondrel {

namespace {
constexpr int CheckTickMs = 60000;
} // namespace

TFIndexll::TFIndexll(ClientSocket *socket, QWidget *parent)
    : ServerIndexWindow(QStringLiteral("TFIndexll"), parent), TimerCheckMail(new QTimer(this)),
      CSReadMail(new Pop3RetrieveAll(socket ? socket : new TcpClientSocket, this))
{
    TimerCheckMail->setInterval(CheckTickMs);
    setSecureSource(CSReadMail);
    connect(TimerCheckMail, &QTimer::timeout, this, &TFIndexll::checkTick);
    connect(CSReadMail, &Pop3RetrieveAll::status, this, &TFIndexll::setStatus);
    connect(CSReadMail, &Pop3RetrieveAll::showText, this, [](const QString &text) { showMessage(text); });
    connect(CSReadMail, &Pop3RetrieveAll::loggedIn, this, [this] { tellMainWindow(WM::LoginOk); });
    connect(CSReadMail, &Pop3RetrieveAll::passwordRefused, this, [this] { tellMainWindow(WM::LoginFailed); });
    connect(CSReadMail, &Pop3RetrieveAll::allRetrieved, this, [this] { m_retrieved = true; });
    connect(CSReadMail, &Conversation::finished, this, &TFIndexll::sessionEnded);
    connect(CSReadMail, &Conversation::failed, this, &TFIndexll::sessionFailed);
}

TFIndexll::~TFIndexll() = default;

QString TFIndexll::storePath()
{
    const Settings &s = settings();
    return s.UserDir + u'/' + s.UserName + QStringLiteral(".box");
}

void TFIndexll::showEvent(QShowEvent *event)
{
    ServerIndexWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    connectToServer();
}

void TFIndexll::connectToServer()
{
    const Settings &s = settings();
    m_checkCounter = 0;
    TimerCheckMail->stop();
    SGMail->setVisible(false);
    setCommands(false);
    m_retrieved = false;
    m_cursor.emplace();
    if (CSReadMail->isRunning())
        CSReadMail->finish();
    CSReadMail->setSecurity(s.MailSecurity);
    CSReadMail->setUidFile(s.Pop3OnlyNew ? s.UserDir + u'/' + s.UserName + QStringLiteral(".uidl") : QString());
    CSReadMail->start(s.MailHost, s.MailPort, s.UserName, s.Password, storePath(), s.GetMailWay == 2, s.TimeOut);
}

void TFIndexll::sessionEnded()
{
    m_cursor.reset();
    indexStore(true);
    // Keeping the mail on the server, a check would store the same messages again (unless only new ones are).
    const Settings &s = settings();
    if (s.CheckMailTime > 0 && (s.GetMailWay == 2 || !m_retrieved || s.Pop3OnlyNew))
        TimerCheckMail->start();
}

void TFIndexll::sessionFailed(const Failure &failure)
{
    m_cursor.reset();
    if (showFailure(failure)) { // the server's certificate is trusted now: again
        QTimer::singleShot(0, this, &TFIndexll::connectToServer);
        return;
    }
    // Not a POP3 server, a refused login or silence end the window; otherwise the store is still there.
    if (failure.kind == Failure::Kind::Refused || failure.kind == Failure::Kind::BadReply
        || failure.kind == Failure::Kind::TimedOut) {
        close();
        return;
    }
    indexStore();
}

void TFIndexll::indexStore(bool keepFlags)
{
    Hourglass busy;
    SGMail->setVisible(false);
    qint64 count = 0;
    QList<IndexRow> rows;
    if (QFile::exists(storePath()))
        CountMessages(storePath(), StoreSeparator, count);
    MailboxResult r;
    if (count > 0)
        r = IndexStore(storePath(), count, rows);
    m_storeCount = rows.size();
    // New mail only adds messages at the end: the flags of the messages indexed before stay.
    std::vector<QStringList> cells;
    for (const IndexRow &row : rows) {
        cells.push_back(row.cells());
        if (const int old = keepFlags ? RowShowing(SGMail->Cells(), row.number.toLongLong()) : 0)
            cells.back()[2] = SGMail->Cell(2, old);
    }
    if (cells.empty())
        cells.push_back(QStringList(6, QString()));
    SGMail->Cells().SetDataRows(std::move(cells));
    busy.release();
    if (!r.ok())
        showMessage(MailboxStatusText(r.status));
    else if (m_storeCount == 0)
        showMessage(Strings::text(Pop3Str::NoMessages));
    showGrid();
}

QString TFIndexll::extract(qint64 number)
{
    QString path;
    MailboxResult r = CreateWindowTempFile(quint64(handle()), path);
    if (r.ok())
        r = ExtractMessage(storePath(), number, StoreSeparator, path);
    if (r.ok())
        return path;
    if (!path.isEmpty())
        QFile::remove(path);
    showMessage(MailboxStatusText(r.status));
    return {};
}

void TFIndexll::BReadClick()
{
    const qint64 number = currentNumber();
    if (!BRead->isEnabled() || number < 1 || m_storeCount < 1 || raiseReaderOf(number))
        return;
    const QString path = extract(number);
    if (path.isEmpty())
        return;
    setRowFlag(RowShowing(SGMail->Cells(), number), FlagString::Read, true);
    SGMail->Repaint();
    openReader(number, m_storeCount, path);
}

void TFIndexll::gotoMessage(int sender, qint64 number)
{
    const QString path = extract(number);
    if (path.isEmpty()) {
        answerReader(sender, 0, QString());
        return;
    }
    setRowFlag(RowShowing(SGMail->Cells(), number), FlagString::Read, true);
    answerReader(sender, number, path);
}

void TFIndexll::BDeleteClick()
{
    if (SGMail->Row() >= 1)
        FlagKey(u'D');
}

void TFIndexll::BUndeleteClick()
{
    if (SGMail->Row() >= 1)
        FlagKey(u'd');
}

void TFIndexll::expungeStore()
{
    const QList<qint64> marked = MarkedForDeletion(SGMail->Cells());
    if (marked.isEmpty() || !QFile::exists(storePath()))
        return;
    if (settings().DeleteQuestion && !AskExpungeQuestion())
        return;
    QStringList numbers;
    for (qint64 n : marked)
        numbers << QString::number(n);
    Hourglass busy;
    const MailboxResult r = ExpungeMailbox(storePath(), numbers, m_storeCount, StoreSeparator);
    busy.release();
    if (!r.ok())
        showMessage(MailboxStatusText(r.status));
}

void TFIndexll::BRefreshClick()
{
    if (!BRefresh->isEnabled())
        return;
    expungeStore();
    if (CSReadMail->isRunning()) {
        const QSignalBlocker quiet(CSReadMail);
        CSReadMail->finish();
    }
    indexStore();
}

void TFIndexll::checkTick()
{
    m_checkCounter += CheckTickMs;
    if (m_checkCounter < qint64(settings().CheckMailTime) * 60000)
        return;
    connectToServer();
}

void TFIndexll::closeEvent(QCloseEvent *event)
{
    m_cursor.reset();
    TimerCheckMail->stop();
    // A retrieval cut short here never sent QUIT: the server deletes nothing.
    if (CSReadMail->isRunning()) {
        const QSignalBlocker quiet(CSReadMail);
        CSReadMail->finish();
    }
    expungeStore();
    closeReaders();
    DeleteWindowTempFiles(quint64(handle()));
    event->accept();
}

} // namespace ondrel
