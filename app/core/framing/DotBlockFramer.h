#pragma once
// DotBlockFramer: a multi-line block ended by a line holding only "." (the data of the
// POP3 replies to RETR, TOP, LIST and UIDL, RFC 1939 section 3; the NNTP multi-line
// blocks of LIST, OVER, HEAD, ARTICLE and the like, RFC 3977 section 3.1.1). Feed it
// the bytes after the status line. A line ends with CR LF or a bare LF, the final line
// too ("." LF ends a block as "." CR LF does), and the terminator is found however the
// bytes are split.
//
// Two forms of output:
//  - Lines (startLines): each data line, line end removed and byte-stuffing undone (a
//    line beginning with "." loses that first "."; so ".." becomes "."), goes to the
//    handler; the "." line does not. For replies that are read and parsed (LIST, UIDL,
//    OVER, TOP headers). Caps: a line may hold at most lineCap bytes without its end,
//    and the data lines together at most blockCap bytes as received (line ends and
//    stuffing dots counted, the "." line not), so that a handler keeping the lines
//    holds bounded memory; past either the block fails with TooLarge. blockCap 0: no
//    total cap, for a handler that keeps nothing (it writes each line to a file).
//  - Raw (startRaw): every byte goes to the device as received, stuffed lines kept as
//    they are, the "." line only with keepTerminator. For the files that keep the
//    server's bytes: the retrieve-all store and the message files of a POP3 retrieval
//    (raw RETR reply with the final "." line), the article file and the group list
//    file of NNTP. No cap: a line of any length is streamed, at most two bytes (a
//    "." or "." CR at the start of a line, which might begin the terminator) wait inside.
// Either form: after NeedMore the input is empty; after Complete the bytes behind the
// "." line stay in the input, and the next feed starts a new block in the same form.

#include "core/framing/Framing.h"
#include "core/framing/LineAssembler.h"

#include <functional>

class QIODevice;

namespace ondrel {

class DotBlockFramer : public FramerStatus {
public:
    static constexpr qsizetype DefaultLineCap = 1 << 20;
    // A list of 50,000 news groups takes about 2 MB, the largest POP3 listings far less.
    static constexpr qsizetype DefaultBlockCap = qsizetype(256) << 20;
    using LineHandler = std::function<void(const QByteArray &line)>;

    explicit DotBlockFramer(qsizetype lineCap = DefaultLineCap, qsizetype blockCap = DefaultBlockCap);

    // Starts a block in the lines form; the handler must not feed this framer.
    void startLines(LineHandler handler);
    // Starts a block in the raw form into out (not owned); keepTerminator: "." CR LF is written too.
    void startRaw(QIODevice *out, bool keepTerminator = false);

    FrameResult feed(QByteArray &input);
    // Bytes of the current (or just completed) block taken so far, terminator included.
    qint64 received() const { return m_received; }
    qsizetype lineCap() const { return m_assembler.cap(); }
    qsizetype blockCap() const { return m_blockCap; }
    // Forgets the block in progress and any error; the form stays.
    void reset();

private:
    enum class Start { None, Dot, DotCr }; // what of a possible terminator waits at a line start
    FrameResult feedLines(QByteArray &input);
    FrameResult feedRaw(QByteArray &input);
    bool write(const char *data, qsizetype size);

    LineAssembler m_assembler;
    LineHandler m_handler;
    QIODevice *m_out = nullptr;
    bool m_raw = false;
    bool m_keepTerminator = false;
    bool m_done = false;
    qint64 m_received = 0;
    qsizetype m_blockCap;
    qint64 m_lineBytes = 0; // lines form: the data lines' bytes so far
    // Raw form: whether the next byte begins a line, and the held start of a line.
    bool m_atLineStart = true;
    Start m_start = Start::None;
};

} // namespace ondrel
