#include "tools/FingerQuery.h"

#include "platform/Dialogs.h"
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
    if (name.contains('\r') || name.contains('\n')) {
        showMessage(Strings::text(Str::LineBreakInCommand));
        return false;
    }
    m_query = name + '\n';
    m_lines.clear();
    setComponentTimeOut(ComponentTimeOutSeconds);
    openTool(host, port);
    return true;
}

void FingerQuery::connectedToServer()
{
    if (!sendRaw(m_query))
        fail(Strings::text(Str::ConnectionLost));
}

void FingerQuery::appendToMemo(QStringList &lines, const QByteArray &bytes)
{
    // Line by line, so that the limit is met at the same place however the answer was split.
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype lf = bytes.indexOf('\n', from);
        const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
        if (lines.size() >= kMemoLines) {
            lines = QStringList{QStringLiteral(" "), Strings::text(kCannotInsert), Strings::text(kBufferCleared),
                                QStringLiteral(" "), QString()};
        }
        AppendChunkToLines(lines, bytes.mid(from, end - from));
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
