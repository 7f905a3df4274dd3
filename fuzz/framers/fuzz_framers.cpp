// Fuzzes every framer of app/core/framing: the input is framed once in one piece, once
// in random pieces and (when short) one byte at a time, with the default caps and with
// small ones; the transcripts must be the same. The dot-stuffer must give the same
// bytes for any chunking, and its output must frame back to the data's lines.
// The first four bytes choose the cuts and the small caps; the rest is the stream.

#include "FramerRuns.h"

#include "core/framing/CommandText.h"
#include "core/framing/DotStuffer.h"

#include <cstdio>
#include <cstdlib>

using namespace ondrel;
using namespace ondrel::test;

namespace {

void check(bool ok, const char *what, const QByteArray &a = {}, const QByteArray &b = {})
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n%s\n---\n%s\n", what, a.constData(), b.constData());
        std::abort();
    }
}

struct Random {
    quint32 state;
    quint32 next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// Cuts of 1 to 32 bytes mostly, now and then up to 4 KiB.
QList<QByteArray> randomPieces(const QByteArray &input, Random &random)
{
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < input.size();) {
        const quint32 r = random.next();
        const qsizetype len = (r & 0xf00) == 0 ? 1 + qsizetype(r >> 20) % 4096 : 1 + qsizetype(r % 32);
        pieces << input.mid(at, len);
        at += len;
    }
    return pieces;
}

template <class Run>
void sameEverySplit(const char *name, const QByteArray &input, Random &random, Run run)
{
    const QByteArray whole = run(QList<QByteArray>{input});
    const QByteArray cut = run(randomPieces(input, random));
    check(whole == cut, name, whole, cut);
    if (input.size() <= 512) {
        const QByteArray one = run(bytewise(input));
        check(whole == one, name, whole, one);
    }
}

// The lines a receiver must get back from the stuffed data: split at LF, a CR before
// each LF (and a CR ending the data, which the finish completes to CR LF) removed.
QByteArrayList expectedLines(const QByteArray &data)
{
    QByteArrayList lines = data.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

void fuzzStuffer(const QByteArray &data, Random &random)
{
    DotStuffer s;
    QByteArray whole = s.stuff(data);
    whole += s.finish();
    QByteArray pieces;
    for (const QByteArray &p : randomPieces(data, random))
        pieces += s.stuff(p);
    pieces += s.finish();
    check(whole == pieces, "DotStuffer chunks", printable(whole), printable(pieces));

    QByteArrayList lines;
    DotBlockFramer f(qsizetype(1) << 30);
    f.startLines([&lines](const QByteArray &l) { lines << l; });
    QByteArray in = whole;
    check(f.feed(in) == FrameResult::Complete && in.isEmpty(), "stuffed data frames as one block");
    check(lines == expectedLines(data), "stuffed data frames back to its lines", printable(lines.join('|')),
          printable(expectedLines(data).join('|')));
}

void fuzzLiteralCommand(const QByteArray &data)
{
    const qsizetype half = data.size() / 2;
    const QByteArray prefix = data.left(half);
    const auto c = buildImapLiteralCommand(prefix, data.mid(half), QByteArrayView(), data.size() % 2);
    check(c.has_value() == isCommandText(prefix), "literal command refused exactly on CR or LF");
    if (c)
        check(c->first.startsWith(prefix) && c->first.indexOf('\n') == c->first.size() - 1, "one announcement line");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 4)
        return 0;
    Random random{quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24};
    random.state |= 1;
    const qsizetype smallCap = 4 + bytes[0] % 60;
    const int depth = 1 + bytes[1] % 8;
    const qint64 streamAbove = bytes[2] % 16;
    const QByteArray input(reinterpret_cast<const char *>(bytes) + 4, qsizetype(size) - 4);

    sameEverySplit("LineFramer", input, random, [](const QList<QByteArray> &p) { return runLines(p); });
    sameEverySplit("LineFramer small cap", input, random,
                   [smallCap](const QList<QByteArray> &p) { return runLines(p, smallCap); });
    sameEverySplit("DotBlockFramer lines", input, random, [](const QList<QByteArray> &p) { return runDotLines(p); });
    sameEverySplit("DotBlockFramer lines small cap", input, random,
                   [smallCap](const QList<QByteArray> &p) { return runDotLines(p, smallCap); });
    sameEverySplit("DotBlockFramer raw", input, random, [](const QList<QByteArray> &p) { return runDotRaw(p, false); });
    sameEverySplit("DotBlockFramer raw kept", input, random,
                   [](const QList<QByteArray> &p) { return runDotRaw(p, true); });
    sameEverySplit("SmtpReplyFramer", input, random, [](const QList<QByteArray> &p) { return runSmtp(p); });
    sameEverySplit("SmtpReplyFramer small cap", input, random,
                   [smallCap](const QList<QByteArray> &p) { return runSmtp(p, smallCap); });
    sameEverySplit("ImapResponseFramer", input, random, [](const QList<QByteArray> &p) { return runImap(p); });
    sameEverySplit("ImapResponseFramer small caps", input, random, [=](const QList<QByteArray> &p) {
        return runImap(p, smallCap * 4, depth, streamAbove);
    });
    fuzzStuffer(input, random);
    fuzzLiteralCommand(input);
    return 0;
}
