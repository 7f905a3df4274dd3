#pragma once
// Small messages for the reading-window tests, made in the test: a MIME
// message from parts (each its header lines and body), and tiny pictures.
// Files are read and written with the index fixture's readFile / writeFile.

#include "IndexFixture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>

namespace ondrel::test {

struct FixturePart {
    QList<QByteArray> header;
    QByteArray body;
};

inline QByteArray joinLines(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + "\r\n";
    return out;
}

// A message with the given top header lines; one part is the whole body, several make a multipart/mixed.
inline QByteArray mimeMessage(const QList<QByteArray> &top, const QList<FixturePart> &parts)
{
    QList<QByteArray> lines = top;
    lines << "MIME-Version: 1.0";
    if (parts.size() == 1) {
        lines << parts[0].header << "" << parts[0].body;
        return joinLines(lines);
    }
    lines << "Content-Type: multipart/mixed; boundary=\"b0\"" << "" << "preamble";
    for (const FixturePart &p : parts)
        lines << "--b0" << p.header << "" << p.body;
    lines << "--b0--";
    return joinLines(lines);
}

// base64 in lines of 76 characters.
inline QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + (i + 76 < b.size() ? "\r\n" : "");
    return out;
}

// A 4 x 3 picture in format ("PNG", "BMP", "JPG", "GIF").
inline QByteArray tinyPicture(const char *format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, format);
    return bytes;
}

// A 1 x 1 GIF (Qt writes none).
inline QByteArray tinyGif()
{
    return QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
}

} // namespace ondrel::test
