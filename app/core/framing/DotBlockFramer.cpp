#include "core/framing/DotBlockFramer.h"

#include <QIODevice>

#include <cstring>

namespace ondrel {

DotBlockFramer::DotBlockFramer(qsizetype lineCap, qsizetype blockCap) : m_assembler(lineCap), m_blockCap(blockCap) {}

void DotBlockFramer::startLines(LineHandler handler)
{
    reset();
    m_raw = false;
    m_handler = std::move(handler);
    m_out = nullptr;
}

void DotBlockFramer::startRaw(QIODevice *out, bool keepTerminator)
{
    reset();
    m_raw = true;
    m_handler = nullptr;
    m_out = out;
    m_keepTerminator = keepTerminator;
}

void DotBlockFramer::reset()
{
    clearError();
    m_assembler.clear();
    m_done = false;
    m_received = 0;
    m_lineBytes = 0;
    m_atLineStart = true;
    m_start = Start::None;
}

FrameResult DotBlockFramer::feed(QByteArray &input)
{
    if (hasError())
        return FrameResult::Error;
    if (m_done) { // the previous block was handed over: this is the next one
        const bool raw = m_raw;
        reset();
        m_raw = raw;
    }
    return m_raw ? feedRaw(input) : feedLines(input);
}

FrameResult DotBlockFramer::feedLines(QByteArray &input)
{
    const qsizetype before = input.size();
    const FrameResult r = m_assembler.feed(
        input,
        [this](const QByteArray &line) {
            if (line == ".") {
                m_done = true;
                return FrameResult::Complete;
            }
            m_lineBytes += line.size() + (m_assembler.endedWithCrLf() ? 2 : 1);
            if (m_blockCap > 0 && m_lineBytes > m_blockCap)
                return failTooLarge("block", m_blockCap);
            if (m_handler)
                m_handler(line.startsWith('.') ? line.mid(1) : line);
            return FrameResult::NeedMore;
        },
        [this] { return failTooLarge("line", lineCap()); });
    m_received += before - input.size();
    return r;
}

bool DotBlockFramer::write(const char *data, qsizetype size)
{
    return !m_out || size <= 0 || m_out->write(data, size) == size;
}

FrameResult DotBlockFramer::feedRaw(QByteArray &input)
{
    const char *d = input.constData();
    const qsizetype n = input.size();
    qsizetype p = 0;
    qsizetype runStart = 0; // bytes [runStart, p) are data not written yet
    bool ok = true;
    while (p < n && ok) {
        if (!m_atLineStart) {
            const char *lf = static_cast<const char *>(std::memchr(d + p, '\n', size_t(n - p)));
            p = lf ? lf - d + 1 : n;
            m_atLineStart = lf != nullptr;
            continue;
        }
        const char c = d[p];
        if (m_start == Start::None) {
            if (c == '.') { // hold it: it may begin the terminator
                ok = write(d + runStart, p - runStart);
                m_start = Start::Dot;
                runStart = ++p;
            } else {
                m_atLineStart = false;
            }
            continue;
        }
        if (c == '\n') { // "." LF or "." CR LF: the end of the block
            if (m_keepTerminator)
                ok = write(m_start == Start::Dot ? ".\n" : ".\r\n", m_start == Start::Dot ? 2 : 3);
            if (!ok)
                break;
            m_received += p + 1;
            input.remove(0, p + 1);
            m_done = true;
            return FrameResult::Complete;
        }
        if (m_start == Start::Dot && c == '\r') {
            m_start = Start::DotCr;
            runStart = ++p;
            continue;
        }
        // Not the terminator: the held bytes are data after all.
        ok = m_start == Start::Dot ? write(".", 1) : write(".\r", 2);
        m_start = Start::None;
        m_atLineStart = false;
    }
    if (ok)
        ok = write(d + runStart, p - runStart);
    if (!ok)
        return fail(FrameError::DeviceFailed, QStringLiteral("could not write the received data"));
    m_received += n;
    input.clear();
    return FrameResult::NeedMore;
}

} // namespace ondrel
