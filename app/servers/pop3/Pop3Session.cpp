#include "servers/pop3/Pop3Session.h"
#include "servers/pop3/Pop3IndexRows.h"
#include "servers/pop3/Pop3Texts.h"

#include "core/config/Settings.h"
#include "core/conversation/ReplyLines.h"
#include "store/grid/StringGridModel.h"
#include "store/indexfolder/FlagString.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

namespace {
QString numbered(int text, qint64 n) { return Strings::text(text) + u' ' + QString::number(n); }
} // namespace

Pop3Session::Pop3Session(ClientSocket *socket, StringGridModel &cells, QObject *parent)
    : Pop3Conversation(socket, parent), m_cells(cells)
{
}

Pop3Session::~Pop3Session() = default;

void Pop3Session::start(const QString &host, int port, const QString &user, const QString &password, bool fastIndex,
                        int timeOutMs, int noopMs)
{
    m_host = host;
    m_port = port;
    m_user = user.toUtf8();
    m_password = password.toUtf8();
    m_fast = fastIndex;
    waitTimeOutMs = timeOutMs;
    m_noopMs = noopMs;
    restart();
}

void Pop3Session::restart()
{
    m_count = 0;
    m_current = 0;
    m_indexed = false;
    m_quitting = false;
    m_retrieving = 0;
    m_toDelete.clear();
    m_refusedDele.clear();
    setWatchdogInterval(waitTimeOutMs);
    setKeepAlive(m_noopMs, "noop");
    setOpenFraming(Framing::Line);
    open(m_host, m_port, Greeting);
    setBusy(true); // nothing but the login until the index is built
}

void Pop3Session::goIdle()
{
    stopCountDowns();
    setState(Idle);
    setBusy(false);
}

// The greeting; every other reply goes to its command's handler (RETR's status line aside).
void Pop3Session::replyLine(const QByteArray &line)
{
    if (state() == Retrieve) {
        if (isRefusal(line)) {
            emit showText(Strings::text(Pop3Str::AlreadyDeleted));
            endRetrieve(false);
            return;
        }
        m_file->write(line + "\r\n");
        expectBulk(m_file.get(), m_expected, true);
        return;
    }
    if (state() == Greeting)
        logIn(line, m_user, m_password, Pass);
}

void Pop3Session::loginAccepted(const QByteArray &)
{
    if (!m_wantPipelining) {
        sendStat();
        return;
    }
    send(Capa, "capa", [this](const QByteArray &, const QList<QByteArray> &lines) {
        for (const QByteArray &l : lines)
            if (l.trimmed().compare("PIPELINING", Qt::CaseInsensitive) == 0)
                setPipelining(true);
        sendStat();
    }, [](const QByteArray &status) { return isOk(status); });
}

void Pop3Session::sendStat()
{
    send(Stat, "stat", [this](const QByteArray &stat, const QList<QByteArray> &) { afterStat(stat); });
}

void Pop3Session::afterStat(const QByteArray &reply)
{
    const std::optional<int> count = ReplyNumber(reply, 2);
    if (!count || *count < 0) {
        fail(Failure::Kind::BadReply, Strings::text(Str::ConversionError));
        return;
    }
    m_count = *count;
    if (m_count == 0) {
        goIdle();
        emit showText(Strings::text(Pop3Str::NoMessages));
        emit mailboxEmpty();
        return;
    }
    m_cells.SetRowCount(m_count + 1);
    if (m_fast) {
        emit status(Strings::text(Pop3Str::RetrievingIndex));
        m_current = 1;
        send(FastIndex, "index",
             [this](const QByteArray &status, const QList<QByteArray> &lines) {
                 if (isRefusal(status)) {
                     fail(Failure::Kind::Refused, Strings::text(Pop3Str::IndexRefused));
                     return;
                 }
                 fastIndexDone(lines);
             },
             [](const QByteArray &status) { return !isRefusal(status); });
        return;
    }
    // The second STAT is what the index always sent before TOP; its reply is not judged.
    send(SecondStat, "stat", [this](const QByteArray &, const QList<QByteArray> &) {
        m_current = 1;
        sendTop();
    });
}

// One TOP per message, then one LIST per message. One at a time, or all at once while pipelining; the
// replies come in order either way, so the rows and texts are the same.
void Pop3Session::sendTop()
{
    const int n = m_current;
    if (!pipelining())
        emit status(Strings::text(Pop3Str::Indexing) + u' ' + QString::number(n));
    send(Top, "top " + QByteArray::number(n) + " 1",
         [this, n](const QByteArray &status, const QList<QByteArray> &lines) {
             if (pipelining())
                 emit this->status(Strings::text(Pop3Str::Indexing) + u' ' + QString::number(n));
             const QStringList cells = TopIndexCells(TopReplyText(status, lines));
             m_cells.SetCell(2, n, FlagString::initial());
             for (int i = 0; i < 3; ++i)
                 m_cells.SetCell(3 + i, n, cells[i]);
             if (pipelining())
                 return;
             if (++m_current <= m_count) {
                 sendTop();
                 return;
             }
             m_current = 1;
             sendList();
         },
         [](const QByteArray &status) { return isOk(status); });
    if (pipelining() && n == 1) {
        for (m_current = 2; m_current <= m_count; ++m_current)
            sendTop();
        for (m_current = 1; m_current <= m_count; ++m_current)
            sendList();
    }
}

void Pop3Session::sendList()
{
    const int n = m_current;
    send(List, "list " + QByteArray::number(n), [this, n](const QByteArray &reply, const QList<QByteArray> &) {
        setState(List);
        const std::optional<int> size = ReplyNumber(reply, 3);
        if (!size)
            emit showText(Strings::text(Str::ConversionError));
        m_cells.SetCell(0, n, QString::number(n));
        m_cells.SetCell(1, n, QString::number(size.value_or(-1)));
        if (n == m_count) {
            finishIndex(m_count);
            return;
        }
        if (!pipelining()) {
            m_current = n + 1;
            sendList();
        }
    });
}

void Pop3Session::fastIndexDone(const QList<QByteArray> &lines)
{
    const QList<FastIndexRecord> records = FastIndexRecords(lines);
    int r = 1;
    for (const FastIndexRecord &rec : records) {
        emit status(Strings::text(Pop3Str::Indexing) + u' ' + QString::number(r));
        if (r >= m_cells.RowCount())
            m_cells.SetRowCount(r + 1);
        if (!rec.size)
            emit showText(Strings::text(Str::ConversionError));
        m_cells.SetRow(r, {QString::number(r), QString::number(rec.size.value_or(-1)), FlagString::initial(),
                           rec.date, rec.from, rec.subject});
        ++r;
    }
    emit status(Strings::text(Pop3Str::TotalMessages) + u' ' + QString::number(r - 1));
    finishIndex(m_count);
}

void Pop3Session::finishIndex(int count)
{
    goIdle();
    m_indexed = true;
    emit status(Strings::text(Pop3Str::TotalMessages) + u' ' + QString::number(count));
    emit indexFinished(count);
}

bool Pop3Session::retrieve(qint64 number, const QString &path)
{
    if (!isOpen() || busy() || !m_indexed || m_quitting || number < 1)
        return false;
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_file.reset();
        emit showText(Strings::text(Str::ErrorWriting));
        return false;
    }
    setBusy(true);
    m_retrieving = number;
    emit status(numbered(Pop3Str::GettingMessage, number));
    send(RetrieveList, "list " + QByteArray::number(number), [this](const QByteArray &reply, const QList<QByteArray> &) {
        m_expected = ReplyNumber(reply, 3).value_or(0);
        emit retrieveStarted(m_retrieving, m_expected);
        setState(Retrieve);
        armWatchdog();
        sendCommand("retr " + QByteArray::number(m_retrieving));
    });
    return true;
}

void Pop3Session::bulkDone()
{
    const bool written = m_file && m_file->error() == QFileDevice::NoError && m_file->flush();
    if (!written)
        emit showText(Strings::text(Str::ErrorWriting));
    endRetrieve(written);
}

void Pop3Session::endRetrieve(bool ok)
{
    const qint64 number = m_retrieving;
    const QString path = m_file ? m_file->fileName() : QString();
    if (m_file) {
        m_file->close();
        if (!ok)
            m_file->remove();
        m_file.reset();
    }
    m_retrieving = 0;
    goIdle();
    emit status(QString());
    if (!ok) {
        emit retrieveFailed(number);
        return;
    }
    if (const int row = RowShowing(m_cells, number))
        m_cells.SetCell(2, row, FlagString::with(m_cells.Cell(2, row), FlagString::Read, true));
    emit retrieved(number, path);
}

bool Pop3Session::commitDeletions(const QList<qint64> &numbers)
{
    if (!isOpen() || m_quitting)
        return false;
    if (numbers.isEmpty()) {
        emit deletionsDone({});
        return true;
    }
    setBusy(true);
    m_toDelete = numbers;
    m_refusedDele.clear();
    m_deleIndex = 0;
    sendDele();
    return true;
}

void Pop3Session::sendDele()
{
    const qint64 n = m_toDelete.at(m_deleIndex);
    if (!pipelining())
        emit status(numbered(Pop3Str::Deleting, n));
    send(Dele, "dele " + QByteArray::number(n), [this, n](const QByteArray &reply, const QList<QByteArray> &) {
        if (pipelining())
            emit status(numbered(Pop3Str::Deleting, n));
        if (!isOk(reply))
            m_refusedDele.append(n);
        if (++m_deleIndex < m_toDelete.size()) {
            if (!pipelining())
                sendDele();
            return;
        }
        goIdle();
        emit status(Strings::text(Pop3Str::Done));
        emit deletionsDone(m_refusedDele);
    });
    if (pipelining() && m_deleIndex == 0) {
        const int first = m_deleIndex;
        for (m_deleIndex = 1; m_deleIndex < m_toDelete.size(); ++m_deleIndex)
            sendDele();
        m_deleIndex = first;
    }
}

void Pop3Session::quit()
{
    if (isEnded() || !isRunning())
        return;
    m_quitting = true;
    setBusy(true);
    if (!isOpen()) { // still connecting: nothing to commit on the server
        finish();
        return;
    }
    send(Quit, "quit", [this](const QByteArray &reply, const QList<QByteArray> &) {
        if (!isOk(reply)) {
            fail(Failure::Kind::Refused, Strings::text(Pop3Str::ErrorPrefix) + serverText(reply));
            return;
        }
        emit status(Strings::text(Pop3Str::Done));
        finish();
    });
}

void Pop3Session::peerClosed()
{
    // Only the reply to QUIT ends the session well; a close before it (idle or QUIT unanswered) is a loss.
    fail(Failure::Kind::Lost, Strings::text(Str::DisconnectedFromServer));
}

void Pop3Session::sendKeepAlive()
{
    setState(Noop);
    command({keepAliveCommand(), false, {}, [this](const QByteArray &, const QList<QByteArray> &) {
                 if (busy())
                     return; // a command queued behind the NOOP runs on
                 stopWatchdog();
                 setState(Idle);
             }});
}

void Pop3Session::ending()
{
    if (m_file) { // a retrieval cut short leaves no partial file
        m_file->close();
        m_file->remove();
        m_file.reset();
    }
}

} // namespace ondrel
