#include "tools/FingerQuery.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "core/conversation/ReplyLines.h"

namespace ondrel {

namespace {
constexpr int kMemoLines = 200;
constexpr int kCannotInsert = 413;   // "I can not insert new lines !!!"
constexpr int kBufferCleared = 414;  // "Warning: Buffer cleared !!!"
} // namespace

FingerQuery::FingerQuery(ClientSocket *socket, QObject *parent)
    : ToolConversation(socket, Strings::text(166), parent)
{
}

bool FingerQuery::start(const QString &host, int port, const QString &user)
{
    const QByteArray name = user.toUtf8();
    if (name.contains('\r') || name.contains('\n'))
        return false;
    m_query = name + '\n';
    m_lines.clear();
    setComponentTimeOut(ComponentTimeOutSeconds);
    openTool(host, port);
    return true;
}

void FingerQuery::connectedToServer()
{
    sendRaw(m_query);
}

namespace {

// Lines as a memo counts them: the empty line after a final line break is none.
qsizetype memoLineCount(const QStringList &lines)
{
    return !lines.isEmpty() && lines.last().isEmpty() ? lines.size() - 1 : lines.size();
}

} // namespace

void FingerQuery::appendToMemo(QStringList &lines, const QByteArray &bytes)
{
    // A line at a time and no more than a receive block of it, so that the
    // shared helper never meets its own limit and the memo is cleared at the same
    // place however the answer was split.
    constexpr qsizetype kBlock = 2000;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', from);
        const qsizetype end = qMin(lf < 0 ? bytes.size() : lf + 1, from + kBlock);
        QStringList open{lines.isEmpty() ? QString() : lines.takeLast()};
        AppendChunkToLines(open, bytes.mid(from, end - from));
        lines += open;
        // A line begun after the 200th: the memo is cleared and the warning goes before it.
        while (memoLineCount(lines) > kMemoLines)
            lines = QStringList{QStringLiteral(" "), Strings::text(kCannotInsert), Strings::text(kBufferCleared),
                                QStringLiteral(" ")}
                    + lines.mid(kMemoLines);
        from = end;
    }
}

void FingerQuery::rawData()
{
    const QByteArray bytes = std::exchange(pending(), QByteArray());
    appendToMemo(m_lines, bytes);
    emit linesChanged();
}

void FingerQuery::peerClosed()
{
    finish(); // the server's close ends the answer
}

} // namespace ondrel
