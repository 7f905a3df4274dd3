#include "mime/coders/Base64.h"

#include "mime/coders/CoderProgress.h"

#include "mime/coders/CoderFiles.h"

#include <array>

namespace ondrel {

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr quint8 NoValue = 0x80;
constexpr qint64 ReadChunk = 1 << 20;
constexpr qsizetype BytesPerLine = 45; // 60 characters

constexpr std::array<quint8, 256> makeDecodeTable()
{
    std::array<quint8, 256> t{};
    for (auto &v : t)
        v = NoValue;
    for (int i = 0; i < 64; ++i)
        t[quint8(Alphabet[i])] = quint8(i);
    return t;
}
constexpr std::array<quint8, 256> DecodeTable = makeDecodeTable();

// Decoding state carried from one block of input to the next.
struct Decoder {
    quint32 acc = 0;
    int count = 0; // sextets held in acc

    // Appends the bytes of [p, end) to out; out must have room for (end - p) * 3 / 4 + 3 more bytes.
    char *feed(const quint8 *p, const quint8 *end, char *out)
    {
        for (;;) {
            if (count == 0) {
                // Whole groups of four valid characters: the common case of a body line.
                while (end - p >= 4) {
                    const quint8 a = DecodeTable[p[0]], b = DecodeTable[p[1]], c = DecodeTable[p[2]],
                                 d = DecodeTable[p[3]];
                    if ((a | b | c | d) & NoValue)
                        break;
                    const quint32 v = (quint32(a) << 18) | (quint32(b) << 12) | (quint32(c) << 6) | d;
                    out[0] = char(v >> 16);
                    out[1] = char(v >> 8);
                    out[2] = char(v);
                    out += 3;
                    p += 4;
                }
            }
            if (p >= end)
                return out;
            const quint8 v = DecodeTable[*p++];
            if (v & NoValue)
                continue;
            acc = (acc << 6) | v;
            if (++count == 4) {
                out[0] = char(acc >> 16);
                out[1] = char(acc >> 8);
                out[2] = char(acc);
                out += 3;
                acc = 0;
                count = 0;
            }
        }
    }

    // The whole bytes of an incomplete last group: two sextets give one byte, three give two.
    char *finish(char *out)
    {
        if (count == 2) {
            *out++ = char(acc >> 4);
        } else if (count == 3) {
            *out++ = char(acc >> 10);
            *out++ = char(acc >> 2);
        }
        acc = 0;
        count = 0;
        return out;
    }
};

// Encodes whole groups of three bytes; returns the end of the written characters.
char *encodeGroups(const quint8 *p, qsizetype groups, char *out)
{
    for (qsizetype i = 0; i < groups; ++i, p += 3) {
        const quint32 v = (quint32(p[0]) << 16) | (quint32(p[1]) << 8) | p[2];
        out[0] = Alphabet[v >> 18];
        out[1] = Alphabet[(v >> 12) & 63];
        out[2] = Alphabet[(v >> 6) & 63];
        out[3] = Alphabet[v & 63];
        out += 4;
    }
    return out;
}

// Encodes the last one or two bytes with their padding.
char *encodeTail(const quint8 *p, qsizetype n, char *out)
{
    if (n == 1) {
        out[0] = Alphabet[p[0] >> 2];
        out[1] = Alphabet[(p[0] & 3) << 4];
        out[2] = '=';
        out[3] = '=';
        return out + 4;
    }
    if (n == 2) {
        out[0] = Alphabet[p[0] >> 2];
        out[1] = Alphabet[((p[0] & 3) << 4) | (p[1] >> 4)];
        out[2] = Alphabet[(p[1] & 15) << 2];
        out[3] = '=';
        return out + 4;
    }
    return out;
}

} // namespace

bool Base64DecodeFile(const QString &input, const QString &output, Progress *progress)
{
    InputFile in(input);
    OutputFile out(output);
    if (!in.open() || !out.open(in))
        return false;
    ProgressMeter meter(progress, in.size());
    Decoder dec;
    const qsizetype chunk = in.blockSize(4096, ReadChunk / 4096);
    QByteArray buf(chunk, Qt::Uninitialized);
    QByteArray decoded(chunk / 4 * 3 + 8, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.readBlock(buf.data(), chunk);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        const auto *p = reinterpret_cast<const quint8 *>(buf.constData());
        char *end = dec.feed(p, p + n, decoded.data());
        if (!out.write(decoded.constData(), end - decoded.constData()))
            return false;
        meter.advance(n);
    }
    char *end = dec.finish(decoded.data());
    if (!out.write(decoded.constData(), end - decoded.constData()))
        return false;
    return out.commit();
}

bool Base64EncodeFile(const QString &input, const QString &output, Progress *progress)
{
    InputFile in(input);
    OutputFile out(output);
    if (!in.open() || !out.open(in))
        return false;
    ProgressMeter meter(progress, in.size());
    // Blocks of whole lines (up to 1 MiB), so that every block but the last ends a line.
    const qsizetype Block = in.blockSize(BytesPerLine, 23302);
    QByteArray buf(Block, Qt::Uninitialized);
    QByteArray text(Block / 3 * 4 + Block / BytesPerLine * 2 + 8, Qt::Uninitialized);
    for (;;) {
        const qint64 have = in.readBlock(buf.data(), Block);
        if (have < 0)
            return false;
        if (have == 0)
            break;
        const auto *p = reinterpret_cast<const quint8 *>(buf.constData());
        char *o = text.data();
        qsizetype left = have;
        while (left >= BytesPerLine) {
            o = encodeGroups(p, BytesPerLine / 3, o);
            *o++ = '\r';
            *o++ = '\n';
            p += BytesPerLine;
            left -= BytesPerLine;
        }
        if (left > 0) {
            o = encodeGroups(p, left / 3, o);
            o = encodeTail(p + left / 3 * 3, left % 3, o);
            *o++ = '\r';
            *o++ = '\n';
        }
        if (!out.write(text.constData(), o - text.constData()))
            return false;
        meter.advance(have);
        if (have < Block)
            break;
    }
    return out.commit();
}

QByteArray Base64DecodeString(QByteArrayView text)
{
    QByteArray out(text.size() / 4 * 3 + 6, Qt::Uninitialized);
    Decoder dec;
    const auto *p = reinterpret_cast<const quint8 *>(text.data());
    char *end = dec.feed(p, p + text.size(), out.data());
    end = dec.finish(end);
    out.resize(end - out.constData());
    return out;
}

QByteArray Base64EncodeString(QByteArrayView bytes)
{
    QByteArray out((bytes.size() + 2) / 3 * 4, Qt::Uninitialized);
    const auto *p = reinterpret_cast<const quint8 *>(bytes.data());
    char *o = encodeGroups(p, bytes.size() / 3, out.data());
    o = encodeTail(p + bytes.size() / 3 * 3, bytes.size() % 3, o);
    out.resize(o - out.constData());
    return out;
}

} // namespace ondrel
