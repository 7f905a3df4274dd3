#pragma once
// Runs a framer over input delivered in pieces and writes down what it framed, so that
// one run can be compared with another however the bytes were cut. Used by the tests
// and by the fuzz target of the framers.

#include "core/framing/DotBlockFramer.h"
#include "core/framing/ImapResponseFramer.h"
#include "core/framing/LineFramer.h"
#include "core/framing/SmtpReplyFramer.h"

#include <QBuffer>
#include <QByteArrayList>
#include <QList>

#include <memory>

namespace ondrel::test {

// Bytes made readable in a transcript: CR, LF, NUL and other controls escaped.
inline QByteArray printable(const QByteArray &bytes)
{
    QByteArray s;
    for (const char ch : bytes) {
        const auto c = uchar(ch);
        if (c == '\r')
            s += "\\r";
        else if (c == '\n')
            s += "\\n";
        else if (c < 0x20 || c >= 0x7f)
            s += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
        else
            s += ch;
    }
    return s;
}

// input cut at the given offsets (ascending, inside the input).
inline QList<QByteArray> piecesAt(const QByteArray &input, const QList<qsizetype> &cuts)
{
    QList<QByteArray> pieces;
    qsizetype from = 0;
    for (const qsizetype c : cuts) {
        pieces << input.mid(from, c - from);
        from = c;
    }
    pieces << input.mid(from);
    return pieces;
}

inline QList<QByteArray> bytewise(const QByteArray &input)
{
    QList<QByteArray> pieces;
    for (const char c : input)
        pieces << QByteArray(1, c);
    return pieces;
}

// Feeds the pieces one after another into one buffer, as a conversation does with
// its receives; every Complete unit is written down by record(framer). The transcript
// ends with the error text, or with "more" when the input ran out.
template <class Framer, class Record>
QByteArray runPieces(Framer &framer, const QList<QByteArray> &pieces, Record record)
{
    QByteArray log;
    QByteArray buffer;
    for (const QByteArray &piece : pieces) {
        buffer += piece;
        for (;;) {
            const FrameResult r = framer.feed(buffer);
            if (r == FrameResult::Error)
                return log + "error: " + framer.errorText().toUtf8();
            if (r == FrameResult::NeedMore)
                break;
            log += record(framer) + '\n';
        }
        if (!buffer.isEmpty())
            return log + "NeedMore left bytes in the input";
    }
    return log + "more";
}

// The framers, each with the record of its units. The caps are arguments so that the
// cap paths are reached with small inputs.

inline QByteArray runLines(const QList<QByteArray> &pieces, qsizetype cap = LineFramer::DefaultCap)
{
    LineFramer f(cap);
    return runPieces(f, pieces, [](LineFramer &l) { return "line " + printable(l.line()); });
}

inline QByteArray runSmtp(const QList<QByteArray> &pieces, qsizetype cap = SmtpReplyFramer::DefaultCap)
{
    SmtpReplyFramer f(cap);
    return runPieces(f, pieces, [](SmtpReplyFramer &s) {
        QByteArray t = "reply " + QByteArray::number(s.reply().code);
        for (const QByteArray &l : s.reply().lines)
            t += " [" + printable(l) + ']';
        return t;
    });
}

// Lines form: the unstuffed lines of each block, then the block's received count.
inline QByteArray runDotLines(const QList<QByteArray> &pieces, qsizetype cap = DotBlockFramer::DefaultLineCap,
                              qsizetype blockCap = DotBlockFramer::DefaultBlockCap)
{
    DotBlockFramer f(cap, blockCap);
    QByteArray lines;
    f.startLines([&lines](const QByteArray &l) { lines += '[' + printable(l) + ']'; });
    return runPieces(f, pieces, [&lines](DotBlockFramer &d) {
        const QByteArray t = "block " + lines + " received " + QByteArray::number(d.received());
        lines.clear();
        return t;
    });
}

// Raw form: the bytes written to the device for each block; a partial block's bytes
// are written as they come, so they end the transcript too.
inline QByteArray runDotRaw(const QList<QByteArray> &pieces, bool keepTerminator)
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    DotBlockFramer f;
    f.startRaw(&device, keepTerminator);
    const QByteArray log = runPieces(f, pieces, [&device](DotBlockFramer &d) {
        const QByteArray t = "block " + printable(device.data()) + " received " + QByteArray::number(d.received());
        device.buffer().clear();
        device.seek(0);
        return t;
    });
    return log + " written " + printable(device.data());
}

// Literals of more than streamAbove bytes (when not negative) go to devices; their
// bytes are written down after the response.
inline QByteArray runImap(const QList<QByteArray> &pieces, qsizetype cap = ImapResponseFramer::DefaultCap,
                          int maxDepth = ImapResponseFramer::DefaultMaxDepth, qint64 streamAbove = -1)
{
    ImapResponseFramer f(cap, maxDepth);
    std::vector<std::unique_ptr<QBuffer>> devices;
    QByteArray items;
    if (streamAbove >= 0) {
        f.setLiteralSink(streamAbove, [&](const QByteArray &item, qint64 size) {
            items += " sink(" + printable(item) + ',' + QByteArray::number(size) + ')';
            devices.push_back(std::make_unique<QBuffer>());
            devices.back()->open(QIODevice::WriteOnly);
            return devices.back().get();
        });
    }
    const QByteArray log = runPieces(f, pieces, [&](ImapResponseFramer &i) {
        QByteArray t = "response " + printable(i.response().dump()) + items;
        for (const auto &d : devices)
            t += " streamed " + printable(d->data());
        devices.clear();
        items.clear();
        return t;
    });
    QByteArray partial;
    for (const auto &d : devices)
        partial += " streamed " + printable(d->data());
    return log + partial;
}

} // namespace ondrel::test
