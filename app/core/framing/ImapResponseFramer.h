#pragma once
// ImapResponseFramer: one IMAP server response (RFC 3501 section 7, syntax in sections
// 4 and 9): a tagged status, an untagged status or data response, or a continuation
// request, parsed into an ImapResponse. A line of data that ends with a literal "{n}"
// is followed by exactly n bytes, read by count (they may hold CR LF, "." lines, NUL),
// then by the rest of the response; a response may hold several literals. Free text
// (after a status word or "+") is never searched for literals. Literals larger than
// the threshold of setLiteralSink go to a device the sink chooses instead of memory.
// Unbalanced parentheses, unterminated strings or codes, malformed literals and other
// garbage are BadReply. Caps: the response's lines without their ends plus the
// literals held in memory come to at most cap bytes (4 MiB unless told); lists and
// sections nest at most maxDepth deep. After NeedMore the input is empty.

#include "core/framing/Framing.h"
#include "core/framing/ImapResponse.h"
#include "core/framing/LineAssembler.h"

#include <functional>

class QIODevice;

namespace ondrel {

class ImapResponseFramer : public FramerStatus {
public:
    static constexpr qsizetype DefaultCap = 4 << 20;
    static constexpr int DefaultMaxDepth = 64;
    // Picks the device for a large literal: item is the atom before it ("BODY[]",
    // "RFC822"; empty when there is none) and size its length. Returns a device (not
    // owned, written to as the bytes come) or null to hold the literal in memory.
    using LiteralSink = std::function<QIODevice *(const QByteArray &item, qint64 size)>;

    explicit ImapResponseFramer(qsizetype cap = DefaultCap, int maxDepth = DefaultMaxDepth);

    // Literals of more than threshold bytes are offered to sink.
    void setLiteralSink(qint64 threshold, LiteralSink sink);

    FrameResult feed(QByteArray &input);
    // After Complete: the response.
    const ImapResponse &response() const { return m_response; }
    // While a literal is being read: its size and the bytes of it taken so far.
    qint64 literalSize() const { return m_literalSize; }
    qint64 literalReceived() const { return m_literalReceived; }
    qsizetype cap() const { return m_cap; }
    // Forgets the response in progress and any error; the sink stays.
    void reset();

private:
    struct Frame { // an open list, or a section when atomStart >= 0
        QList<ImapValue> values;
        qsizetype atomStart = -1;
    };
    enum class Scan { Done, Literal, Failed };
    // Reads values of line from pos into the open frames; Literal: the line ends with "{size}".
    static Scan scan(const QByteArray &line, qsizetype pos, QList<Frame> &stack, int maxDepth,
                     qint64 *size, QString *error);
    Scan parseFirstLine(const QByteArray &line, qint64 *size, QString *error);
    bool parseRespText(const QByteArray &line, qsizetype pos, QString *error);
    FrameResult takeLine(const QByteArray &line);
    FrameResult beginLiteral(qint64 size);
    void endLiteral();

    qsizetype m_cap;
    int m_maxDepth;
    qint64 m_threshold = 0;
    LiteralSink m_sink;

    LineAssembler m_assembler;
    qsizetype m_used = 0; // bytes counted against the cap
    bool m_done = false;
    ImapResponse m_response;
    QList<Frame> m_stack; // [0] holds the data values of the response
    bool m_inLiteral = false;
    qint64 m_literalSize = 0;
    qint64 m_literalReceived = 0;
    QByteArray m_literalData;
    QIODevice *m_literalOut = nullptr;
};

} // namespace ondrel
