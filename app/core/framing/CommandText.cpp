#include "core/framing/CommandText.h"

namespace ondrel {

bool isCommandText(QByteArrayView text) { return !text.contains('\r') && !text.contains('\n'); }

QByteArray imapLiteralAnnouncement(QByteArrayView prefix, qint64 size, bool literalPlus)
{
    if (!isCommandText(prefix) || size < 0)
        return {};
    return prefix.toByteArray() + '{' + QByteArray::number(size) + (literalPlus ? "+}\r\n" : "}\r\n");
}

std::optional<ImapLiteralCommand> buildImapLiteralCommand(QByteArrayView prefix, QByteArrayView literal,
                                                          QByteArrayView rest, bool literalPlus)
{
    if (!isCommandText(prefix) || !isCommandText(rest))
        return std::nullopt;
    ImapLiteralCommand c;
    c.first = imapLiteralAnnouncement(prefix, literal.size(), literalPlus);
    c.second = literal.toByteArray() + rest.toByteArray() + "\r\n";
    c.waitForContinuation = !literalPlus;
    return c;
}

} // namespace ondrel
