#pragma once
// LineFramer: one reply line, ended by CR LF or a bare LF (the single-line replies of
// POP3, RFC 1939 section 3; SMTP, NNTP and IMAP status lines are read by their own framers
// or by this one). The line end is removed. Cap: the line without its end may hold at
// most cap bytes (1 MiB unless told); a longer line is an error and is never held whole.
// Partial lines are kept inside the framer, so after NeedMore the input is empty.

#include "core/framing/Framing.h"
#include "core/framing/LineAssembler.h"

namespace ondrel {

class LineFramer : public FramerStatus {
public:
    static constexpr qsizetype DefaultCap = 1 << 20;

    explicit LineFramer(qsizetype cap = DefaultCap);

    FrameResult feed(QByteArray &input);
    // After Complete: the line without its end, and as received (with CR LF or LF).
    const QByteArray &line() const { return m_assembler.line(); }
    QByteArray rawLine() const;
    qsizetype cap() const { return m_assembler.cap(); }
    // Forgets the partial line and any error.
    void reset();

private:
    LineAssembler m_assembler;
};

} // namespace ondrel
