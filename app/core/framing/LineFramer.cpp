#include "core/framing/LineFramer.h"

namespace ondrel {

LineFramer::LineFramer(qsizetype cap) : m_assembler(cap) {}

FrameResult LineFramer::feed(QByteArray &input)
{
    if (hasError())
        return FrameResult::Error;
    return m_assembler.feed(
        input, [](const QByteArray &) { return FrameResult::Complete; }, [this] { return failTooLarge("line", cap()); });
}

QByteArray LineFramer::rawLine() const
{
    return line() + (m_assembler.endedWithCrLf() ? "\r\n" : "\n");
}

void LineFramer::reset()
{
    m_assembler.clear();
    clearError();
}

} // namespace ondrel
