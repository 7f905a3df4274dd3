#include "HqxReference.h"

namespace hqxtest {

namespace {

const char alphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";

void appendBigEndian(QByteArray &out, quint32 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

quint32 bigEndian(const QByteArray &b, int at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | quint8(b[at + i]);
    return v;
}

} // namespace

quint16 crcXmodem(QByteArrayView bytes)
{
    quint16 crc = 0;
    for (char c : bytes) {
        crc ^= quint16(quint8(c) << 8);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x8000) ? quint16(crc << 1 ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QByteArray streamBytes(const Stream &s)
{
    QByteArray header;
    header.append(char(s.name.size()));
    header.append(s.name);
    header.append('\0');
    header.append(s.type.left(4));
    header.append(s.creator.left(4));
    header.append(2, '\0');
    appendBigEndian(header, quint32(s.data.size()), 4);
    appendBigEndian(header, quint32(s.resource.size()), 4);
    QByteArray out = header;
    appendBigEndian(out, crcXmodem(header), 2);
    out.append(s.data);
    appendBigEndian(out, crcXmodem(s.data), 2);
    out.append(s.resource);
    appendBigEndian(out, crcXmodem(s.resource), 2);
    return out;
}

int headerCrcOffset(const Stream &s) { return 1 + int(s.name.size()) + 19; }
int dataCrcOffset(const Stream &s) { return headerCrcOffset(s) + 2 + int(s.data.size()); }
int resourceCrcOffset(const Stream &s) { return dataCrcOffset(s) + 2 + int(s.resource.size()); }

QByteArray escapeMarkers(QByteArrayView stream)
{
    QByteArray out;
    for (char c : stream) {
        out.append(c);
        if (quint8(c) == 0x90)
            out.append('\0');
    }
    return out;
}

QByteArray framedText(QByteArrayView runLayer, const Framing &f)
{
    QByteArray chars;
    for (qsizetype i = 0; i < runLayer.size(); i += 3) {
        const qsizetype n = qMin<qsizetype>(3, runLayer.size() - i);
        quint32 v = 0;
        for (qsizetype k = 0; k < 3; ++k)
            v = v << 8 | (k < n ? quint8(runLayer[i + k]) : 0u);
        for (qsizetype k = 0; k < n + 1; ++k)
            chars.append(alphabet[(v >> (18 - 6 * k)) & 63]);
    }
    chars.prepend(':');
    chars.append(':');
    QByteArray out = f.before;
    for (qsizetype i = 0; i < chars.size(); i += f.lineLength) {
        if (i > 0)
            out.append(f.eol);
        out.append(chars.mid(i, f.lineLength));
    }
    out.append(f.eol);
    out.append(f.after);
    return out;
}

QByteArray hqxText(const Stream &s, const Framing &f) { return framedText(escapeMarkers(streamBytes(s)), f); }

QByteArray runLayerOf(const QByteArray &text)
{
    const qsizetype intro = text.indexOf("(This file must be converted with BinHex");
    if (intro < 0)
        return {};
    const qsizetype open = text.indexOf("\n:", intro);
    if (open < 0)
        return {};
    QByteArray out;
    quint32 bits = 0;
    int count = 0;
    for (qsizetype i = open + 2; i < text.size() && text[i] != ':'; ++i) {
        const char *at = static_cast<const char *>(memchr(alphabet, text[i], 64));
        if (!at)
            continue; // line ends
        bits = (bits << 6 | quint32(at - alphabet)) & 0xFFFF;
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.append(char((bits >> count) & 0xFF));
        }
    }
    return out;
}

QByteArray expandRuns(QByteArrayView runLayer)
{
    QByteArray out;
    char previous = 0;
    for (qsizetype i = 0; i < runLayer.size(); ++i) {
        if (quint8(runLayer[i]) != 0x90) {
            previous = runLayer[i];
            out.append(previous);
        } else if (i + 1 < runLayer.size()) {
            const int k = quint8(runLayer[++i]);
            if (k == 0) {
                previous = char(0x90);
                out.append(previous);
            } else {
                out.append(k - 1, previous);
            }
        }
    }
    return out;
}

bool parseHeader(const QByteArray &stream, Header &h)
{
    if (stream.isEmpty())
        return false;
    const int n = quint8(stream[0]);
    if (stream.size() < 1 + n + 19)
        return false;
    h.name = stream.mid(1, n);
    h.version = quint8(stream[1 + n]);
    h.type = stream.mid(2 + n, 4);
    h.creator = stream.mid(6 + n, 4);
    h.flags = int(bigEndian(stream, 10 + n, 2));
    h.dataLength = bigEndian(stream, 12 + n, 4);
    h.resourceLength = bigEndian(stream, 16 + n, 4);
    return true;
}

} // namespace hqxtest
