#pragma once
// SmtpReplyFramer: one SMTP reply, RFC 5321 section 4.2: lines "250-text" continue the
// reply, the line "250 text" or exactly "250" ends it, all lines with the same three-digit
// code. A line that does not begin with three digits followed by "-", " " or the line
// end, or a line with another code than the first, is an error (BadReply). Line ends
// CR LF or bare LF. Cap: the reply's lines without their ends hold at most cap bytes
// together (64 KiB unless told). After NeedMore the input is empty.

#include "core/framing/Framing.h"
#include "core/framing/LineAssembler.h"

#include <QList>

namespace ondrel {

struct SmtpReply {
    int code = 0;
    QList<QByteArray> lines; // the text of each line after its fourth character

    // 2xx and 3xx; RFC 5321 section 4.2.1.
    bool isPositive() const { return code >= 200 && code < 400; }
    // The lines joined by LF.
    QByteArray text() const { return lines.join('\n'); }
    friend bool operator==(const SmtpReply &, const SmtpReply &) = default;
};

char *toString(const SmtpReply &reply); // for QCOMPARE

class SmtpReplyFramer : public FramerStatus {
public:
    static constexpr qsizetype DefaultCap = 64 * 1024;

    explicit SmtpReplyFramer(qsizetype cap = DefaultCap);

    FrameResult feed(QByteArray &input);
    // After Complete: the reply.
    const SmtpReply &reply() const { return m_reply; }
    qsizetype cap() const { return m_cap; }
    void reset();

private:
    FrameResult takeLine(const QByteArray &line);

    qsizetype m_cap;
    qsizetype m_used = 0; // bytes of the reply's complete lines
    bool m_done = false;
    LineAssembler m_assembler;
    SmtpReply m_reply;
};

} // namespace ondrel
