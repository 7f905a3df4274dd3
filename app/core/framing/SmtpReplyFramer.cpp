#include "core/framing/SmtpReplyFramer.h"

namespace ondrel {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

char *toString(const SmtpReply &reply)
{
    QByteArray s = QByteArray::number(reply.code);
    for (const QByteArray &l : reply.lines)
        s += " [" + l + ']';
    return qstrdup(s.constData());
}

SmtpReplyFramer::SmtpReplyFramer(qsizetype cap) : m_cap(cap), m_assembler(cap) {}

void SmtpReplyFramer::reset()
{
    clearError();
    m_assembler.clear();
    m_assembler.setCap(m_cap);
    m_reply = {};
    m_used = 0;
    m_done = false;
}

FrameResult SmtpReplyFramer::feed(QByteArray &input)
{
    if (hasError())
        return FrameResult::Error;
    if (m_done)
        reset();
    return m_assembler.feed(
        input, [this](const QByteArray &line) { return takeLine(line); },
        [this] { return failTooLarge("reply", m_cap); });
}

FrameResult SmtpReplyFramer::takeLine(const QByteArray &line)
{
    if (line.size() < 3 || !isDigit(line[0]) || !isDigit(line[1]) || !isDigit(line[2]))
        return fail(FrameError::BadReply, QStringLiteral("reply line does not begin with a three-digit code"));
    const bool last = line.size() == 3 || line[3] == ' ';
    if (!last && line[3] != '-')
        return fail(FrameError::BadReply, QStringLiteral("reply code not followed by a blank or \"-\""));
    const int code = line.left(3).toInt();
    if (!m_reply.lines.isEmpty() && code != m_reply.code)
        return fail(FrameError::BadReply,
                    QStringLiteral("line with code %1 in a reply of code %2").arg(code).arg(m_reply.code));
    m_reply.code = code;
    m_reply.lines.append(line.mid(4));
    m_used += line.size();
    m_assembler.setCap(m_cap - m_used);
    m_done = last;
    return last ? FrameResult::Complete : FrameResult::NeedMore;
}

} // namespace ondrel
