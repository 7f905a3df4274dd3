#pragma once
// One line gathered from successive pieces of a byte stream: everything up to LF,
// with a CR just before the LF taken as part of the line end. At most cap bytes of
// content (line end not counted) are ever held; a longer line is reported as soon
// as the bytes seen prove it, whatever the pieces. The building block of the framers.

#include "core/framing/Framing.h"

#include <QByteArray>

namespace ondrel {

class LineAssembler {
public:
    enum class Step { Line, More, TooLong };

    explicit LineAssembler(qsizetype cap) : m_cap(cap) {}
    void setCap(qsizetype cap) { m_cap = cap; }
    qsizetype cap() const { return m_cap; }

    // Takes bytes of data[0, size) up to and including the first LF; *used tells how
    // many. Line: line() holds the line; More: all was taken; TooLong: the line exceeds the cap.
    Step take(const char *data, qsizetype size, qsizetype *used);
    // Hands the whole lines at the front of input to onLine(line) in turn while it
    // answers NeedMore; its Complete or Error ends the feed. The bytes taken leave input
    // (all of them when the last line is unfinished). A line over the cap: tooLong().
    template <class OnLine, class TooLong>
    FrameResult feed(QByteArray &input, OnLine onLine, TooLong tooLong);
    // The line after Step::Line, without its end; the next take() starts a new line.
    const QByteArray &line() const { return m_line; }
    // Whether the line ended with CR LF (else a bare LF).
    bool endedWithCrLf() const { return m_crlf; }
    void clear();

private:
    qsizetype m_cap;
    QByteArray m_line;
    bool m_crlf = false;
    bool m_complete = false;
};

template <class OnLine, class TooLong>
FrameResult LineAssembler::feed(QByteArray &input, OnLine onLine, TooLong tooLong)
{
    const char *d = input.constData();
    const qsizetype n = input.size();
    qsizetype p = 0;
    while (p < n) {
        qsizetype used = 0;
        const Step step = take(d + p, n - p, &used);
        p += used;
        if (step == Step::TooLong)
            return tooLong();
        if (step == Step::More)
            break;
        const FrameResult r = onLine(m_line);
        if (r != FrameResult::NeedMore) {
            input.remove(0, p); // from the front: Qt only moves the start of an unshared array
            return r;
        }
    }
    input.clear();
    return FrameResult::NeedMore;
}

} // namespace ondrel
