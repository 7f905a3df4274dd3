#include "servers/forwards/ForwardList.h"

#include <QString>

namespace ondrel {

namespace {
constexpr QStringView kInvalid = u"<>(),;:\"[] ";
}

bool validForwardLine(const QString &line)
{
    for (QChar c : line)
        if (c.unicode() < 32 || c.unicode() == 127 || kInvalid.contains(c))
            return false;
    return true;
}

int firstInvalidForwardLine(const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (!validForwardLine(lines[i]))
            return i;
    return -1;
}

QStringList forwardsFromReplyLines(const QList<QByteArray> &lines)
{
    QStringList out;
    for (const QByteArray &l : lines)
        out << QString::fromUtf8(l.mid(4));
    return out;
}

int forwardReplyCode(const QByteArray &line)
{
    const qsizetype blank = line.indexOf(' ');
    const QByteArray word = blank < 0 ? line : line.left(blank);
    if (word.isEmpty() || word.size() > 10)
        return -1;
    for (char c : word)
        if (c < '0' || c > '9')
            return -1;
    return int(word.toLongLong());
}

} // namespace ondrel
