#pragma once
// A small, deliberately plain BinHex 4.0 writer and reader used as the tests' oracle:
// it builds streams with any header (also invalid ones) and reads back the layers of
// an encoded text, independently of the library.

#include <QByteArray>
#include <QByteArrayView>

namespace hqxtest {

// CRC-16/XMODEM, bit by bit.
quint16 crcXmodem(QByteArrayView bytes);

struct Stream {
    QByteArray name = "sample.bin";
    QByteArray type = "TEXT";
    QByteArray creator = "ttxt";
    QByteArray data;
    QByteArray resource;
};

// The raw stream: header, forks and their CRCs.
QByteArray streamBytes(const Stream &s);
// Byte offsets of the three CRCs in streamBytes(s).
int headerCrcOffset(const Stream &s);
int dataCrcOffset(const Stream &s);
int resourceCrcOffset(const Stream &s);

// The run-length layer without runs: every 0x90 written as 0x90 0x00.
QByteArray escapeMarkers(QByteArrayView stream);

struct Framing {
    int lineLength = 64;      // characters per line, the first line's ":" included
    QByteArray eol = "\r\n";
    QByteArray before = "(This file must be converted with BinHex 4.0)\r\n\r\n";
    QByteArray after = "\r\n";
};

// Six-bit text of run-length-layer bytes, framed as `f` says.
QByteArray framedText(QByteArrayView runLayer, const Framing &f = {});
// framedText(escapeMarkers(streamBytes(s))).
QByteArray hqxText(const Stream &s, const Framing &f = {});

// The run-length layer of a BinHex text: the characters between the ":" after the
// introductory line and the closing ":", six-bit decoded. Empty when not found.
QByteArray runLayerOf(const QByteArray &text);
// The raw stream of a run-length layer.
QByteArray expandRuns(QByteArrayView runLayer);

// The header fields of a raw stream (false when it is too short).
struct Header {
    QByteArray name, type, creator;
    int version = -1;
    int flags = -1;
    quint32 dataLength = 0, resourceLength = 0;
};
bool parseHeader(const QByteArray &stream, Header &h);

} // namespace hqxtest
