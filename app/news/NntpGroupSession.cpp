#include "news/NntpGroupSession.h"
#include "news/NewsIndexRows.h"
#include "news/NewsTexts.h"

#include "core/conversation/ReplyLines.h"
#include "store/grid/StringGridModel.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

namespace ondrel {

namespace {
bool isHeadBlock(const QByteArray &s) { return NntpConversation::code(s) == 221; }
bool isOverBlock(const QByteArray &s) { return NntpConversation::code(s) == 224; }
} // namespace

NntpGroupSession::NntpGroupSession(ClientSocket *socket, StringGridModel &cells, QObject *parent)
    : NntpConversation(socket, parent), m_cells(cells)
{
}

bool NntpGroupSession::buildIndex(const QByteArray &group)
{
    if (isRunning())
        return false;
    m_mode = IndexMode;
    m_group = group;
    connectToServer();
    return true;
}

bool NntpGroupSession::fetchArticle(const QByteArray &group, qint64 article, const QString &path)
{
    if (!idleWithFile(m_file, path))
        return false;
    m_mode = ArticleMode;
    m_group = group;
    m_article = article;
    connectToServer();
    return true;
}

void NntpGroupSession::connectedToServer() { m_fileFailed = false; }

void NntpGroupSession::greeted()
{
    send(Group, "GROUP " + m_group, [this](const QByteArray &reply, const QList<QByteArray> &) { afterGroup(reply); });
}

void NntpGroupSession::afterGroup(const QByteArray &reply)
{
    if (code(reply) != 211) {
        refuse(reply);
        return;
    }
    m_count = ReplyNumber(reply, 2).value_or(-1);
    m_first = ReplyNumber(reply, 3).value_or(0);
    m_last = ReplyNumber(reply, 4).value_or(0);
    if (m_count < 0) {
        fail(Failure::Kind::BadReply, Strings::text(Str::ConversionError));
        return;
    }
    // The count is an estimate that never exceeds the range (RFC 3977 6.1.1.2); more rows than that, or than the
    // grid's limit, would only be memory a server made us take.
    if (m_count > 0 && m_last >= m_first && m_first > 0)
        m_count = int(qMin<qint64>(m_count, m_last - m_first + 1));
    m_count = qMin(m_count, MaxRows);
    if (m_count == 0) {
        quit(QuitEmpty);
        return;
    }
    if (m_mode == ArticleMode) {
        emit status(Strings::text(NewsStr::RetrievingArticle) + u' ' + QString::number(m_article));
        send(Article, "ARTICLE " + QByteArray::number(m_article),
             [this](const QByteArray &r, const QList<QByteArray> &) { articleStatus(r); });
        return;
    }
    m_cells.SetRowCount(m_count + 1);
    m_row = 1;
    m_article = m_first;
    m_stopped = false;
    m_queued = 0;
    if (m_fastWanted) {
        sendOver();
        return;
    }
    emit status(Strings::text(NewsStr::Indexing) + u' ' + QString::number(m_row));
    sendHead();
}

void NntpGroupSession::startPipelined()
{
    setPipelining(true);
    emit status(Strings::text(NewsStr::Indexing) + u' ' + QString::number(m_row));
    sendHead();
    m_queued = 1;
    while (m_queued < qMin(m_count, PipelineDepth))
        queuePair();
}

void NntpGroupSession::queuePair()
{
    ++m_queued;
    send(Index, "NEXT", [this](const QByteArray &r, const QList<QByteArray> &) {
        if (!m_stopped)
            nextDone(r);
    });
    sendHead();
}

void NntpGroupSession::sendHead()
{
    send(Index, "HEAD", [this](const QByteArray &r, const QList<QByteArray> &lines) { headDone(r, lines); },
         isHeadBlock, HeadCap);
}

void NntpGroupSession::headDone(const QByteArray &reply, const QList<QByteArray> &lines)
{
    if (m_stopped)
        return; // the reply to a command sent ahead before the index ended
    if (code(reply) != 221) {
        refuse(reply);
        return;
    }
    if (const auto n = ReplyNumber(reply, 2); n && *n > 0)
        m_article = *n;
    m_cells.SetRow(m_row, NewsRow(m_row, m_article, NewsHeaderCells(lines)));
    ++m_row;
    emit progress(int(qint64(m_row - 1) * 100 / m_count));
    if (m_row == m_count + 1) {
        endIndex(m_count);
        return;
    }
    emit status(Strings::text(NewsStr::Indexing) + u' ' + QString::number(m_row));
    if (pipelining()) {
        if (m_queued < m_count)
            queuePair();
        return;
    }
    send(Index, "NEXT", [this](const QByteArray &r, const QList<QByteArray> &) { nextDone(r); });
}

void NntpGroupSession::nextDone(const QByteArray &reply)
{
    const int c = code(reply);
    if (c == 421) { // no further article: the count was an estimate
        endIndex(m_row - 1);
        return;
    }
    if (c != 223) {
        refuse(reply);
        return;
    }
    m_article = ReplyNumber(reply, 2).value_or(m_article);
    if (!pipelining())
        sendHead();
}

void NntpGroupSession::sendOver()
{
    emit status(Strings::text(NewsStr::Indexing) + u' ' + QString::number(m_count));
    const QByteArray range = QByteArray::number(m_first) + '-' + QByteArray::number(m_last);
    send(Index, "OVER " + range, [this](const QByteArray &reply, const QList<QByteArray> &lines) {
        const int c = code(reply);
        if (c == 423) { // no article in the range
            endIndex(0);
            return;
        }
        if (c == 500 || c == 501 || c == 502 || c == 503) { // no OVER here: HEAD and NEXT, sent ahead
            startPipelined();
            return;
        }
        if (code(reply) != 224) {
            refuse(reply);
            return;
        }
        int row = 1;
        for (const QByteArray &l : lines) {
            if (row > m_count)
                break;
            if (const auto rec = ParseOverLine(l)) {
                m_cells.SetRow(row, NewsRow(row, rec->article, rec->cells));
                ++row;
            }
        }
        m_row = row;
        endIndex(row - 1);
    }, isOverBlock);
}

void NntpGroupSession::endIndex(int rows)
{
    m_stopped = true;
    if (rows + 1 < m_cells.RowCount())
        m_cells.SetRowCount(qMax(rows, 1) + 1);
    m_result = rows;
    quit(QuitIndex);
}

void NntpGroupSession::articleStatus(const QByteArray &reply)
{
    if (code(reply) != 220) {
        refuse(reply);
        return;
    }
    setState(Article);
    m_articleFramer.reset();
    m_articleFramer.startLines([this](const QByteArray &line) {
        if (m_file.write(line) != line.size() || m_file.write("\r\n", 2) != 2)
            m_fileFailed = true;
    });
    expectRaw();
}

void NntpGroupSession::rawData()
{
    const FrameResult r = m_articleFramer.feed(pending());
    if (r == FrameResult::Error) {
        fail(Failure::Kind::BadReply, Strings::text(Str::BadReply) + QStringLiteral(" (")
                                          + m_articleFramer.errorText() + u')');
        return;
    }
    if (m_fileFailed) {
        fail(Failure::Kind::Local, Strings::text(Str::ErrorWriting));
        return;
    }
    if (r == FrameResult::NeedMore)
        return;
    expectLine();
    if (!m_file.flush()) {
        fail(Failure::Kind::Local, Strings::text(Str::ErrorWriting));
        return;
    }
    m_file.close();
    quit(QuitArticle);
}

void NntpGroupSession::ending() { m_file.close(); }

void NntpGroupSession::quitDone()
{
    const int was = state();
    finish();
    if (was == QuitEmpty)
        emit groupEmpty();
    else if (was == QuitIndex)
        emit indexFinished(m_result);
    else if (was == QuitArticle) {
        m_mode = IndexMode; // back to the index's mode once the article is in
        emit articleReady(m_article, m_file.fileName());
    }
}

} // namespace ondrel
