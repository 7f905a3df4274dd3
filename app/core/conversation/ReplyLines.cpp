#include "core/conversation/ReplyLines.h"

namespace ondrel {

std::optional<int> ReplyNumber(const QByteArray &reply, int n)
{
    qsizetype start = 0;
    if (n > 1) {
        int blanks = 0;
        start = -1;
        for (qsizetype i = 0; i < reply.size(); ++i) {
            if (reply[i] == ' ' && ++blanks == n - 1) {
                start = i + 1;
                break;
            }
        }
    }
    QByteArray word;
    if (start >= 0 && n >= 1) {
        qsizetype end = start;
        while (end < reply.size() && reply[end] != ' ' && reply[end] != '\r' && reply[end] != '\n')
            ++end;
        word = reply.mid(start, end - start);
    }
    bool ok = false;
    const int value = word.size() <= 10 ? word.toInt(&ok, 10) : 0;
    if (!ok)
        return std::nullopt;
    return value;
}

void AppendTextToLines(QList<QByteArray> &lines, const QByteArray &text)
{
    QByteArray current;
    if (!lines.isEmpty())
        current = lines.takeLast();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            lines.append(current);
            current.clear();
            if (i == text.size() - 1)
                lines.append(QByteArray());
        } else if (c != '\r') {
            current += c;
        }
    }
    if (text.isEmpty() || text.back() != '\n')
        lines.append(current);
}

void AppendChunkToLines(QStringList &lines, const QByteArray &block)
{
    constexpr int kMaxLines = 200;
    constexpr int kMaxWidth = 255;
    if (lines.size() >= kMaxLines)
        return;
    if (lines.isEmpty())
        lines.append(QString());
    if (lines.last().size() >= kMaxWidth)
        lines.append(QString());
    QString current = lines.takeLast();
    for (char ch : block) {
        if (ch == '\n') {
            lines.append(current);
            current.clear();
            continue;
        }
        if (ch == '\r')
            continue;
        if (current.size() >= kMaxWidth) {
            lines.append(current);
            current.clear();
        }
        current += QChar(uchar(ch));
    }
    lines.append(current);
}

} // namespace ondrel
