#include "ui/reading/PcxImage.h"

#include <QList>

namespace ondrel {

namespace {

int le16(const QByteArray &d, int at) { return quint8(d[at]) | (quint8(d[at + 1]) << 8); }

// The header's 16-colour palette (EGA), for 1 to 4 bits a pixel.
QList<QRgb> headerPalette(const QByteArray &d)
{
    QList<QRgb> pal;
    for (int i = 0; i < 16; ++i)
        pal << qRgb(quint8(d[16 + 3 * i]), quint8(d[17 + 3 * i]), quint8(d[18 + 3 * i]));
    return pal;
}

} // namespace

QImage DecodePcx(const QByteArray &d)
{
    if (d.size() < 128 || quint8(d[0]) != 0x0A || quint8(d[2]) > 1)
        return {};
    const bool rle = d[2] == 1;
    const int bpp = quint8(d[3]);
    const int xmin = le16(d, 4), ymin = le16(d, 6), xmax = le16(d, 8), ymax = le16(d, 10);
    const int planes = quint8(d[65]);
    const int bytesPerLine = le16(d, 66);
    if (xmax < xmin || ymax < ymin)
        return {};
    const int w = xmax - xmin + 1, h = ymax - ymin + 1;
    if (w > kPcxMaxSide || h > kPcxMaxSide || qint64(w) * h > kPcxMaxPixels)
        return {};
    const bool mono = bpp == 1 && planes >= 1 && planes <= 4;
    const bool packed = (bpp == 2 || bpp == 4 || bpp == 8) && planes == 1;
    const bool truecolour = bpp == 8 && (planes == 3 || planes == 4);
    if (!mono && !packed && !truecolour)
        return {};
    if (bytesPerLine <= 0 || qint64(bytesPerLine) * 8 < qint64(w) * bpp)
        return {};

    // The palette at the end of an 8-bit file: 0x0C and 768 bytes.
    const bool tailPalette = packed && bpp == 8 && d.size() >= 128 + 769 && quint8(d[d.size() - 769]) == 0x0C;
    const qsizetype dataEnd = tailPalette ? d.size() - 769 : d.size();

    QImage image(w, h, truecolour ? QImage::Format_RGB32 : QImage::Format_Indexed8);
    if (image.isNull())
        return {};
    QList<QRgb> pal;
    if (packed && bpp == 8) {
        for (int i = 0; i < 256; ++i)
            pal << (tailPalette ? qRgb(quint8(d[dataEnd + 1 + 3 * i]), quint8(d[dataEnd + 2 + 3 * i]),
                                       quint8(d[dataEnd + 3 + 3 * i]))
                                : qRgb(i, i, i));
    } else if (!truecolour) {
        pal = headerPalette(d);
        if (bpp == 1 && planes == 1)
            pal = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    }
    if (!truecolour)
        image.setColorTable(pal);

    const qsizetype lineBytes = qsizetype(bytesPerLine) * planes;
    QByteArray line(lineBytes, '\0');
    qsizetype pos = 128;
    for (int y = 0; y < h; ++y) {
        // One scan line: every plane's bytes; a run may go on into the next line.
        qsizetype n = 0;
        while (n < lineBytes) {
            if (pos >= dataEnd)
                return {};
            quint8 b = quint8(d[pos++]);
            int count = 1;
            if (rle && (b & 0xC0) == 0xC0) {
                count = b & 0x3F;
                if (pos >= dataEnd)
                    return {};
                b = quint8(d[pos++]);
            }
            for (; count > 0 && n < lineBytes; --count)
                line[n++] = char(b);
        }
        const auto *src = reinterpret_cast<const quint8 *>(line.constData());
        uchar *dst = image.scanLine(y);
        if (truecolour) {
            auto *px = reinterpret_cast<QRgb *>(dst);
            for (int x = 0; x < w; ++x)
                px[x] = qRgb(src[x], src[bytesPerLine + x], src[2 * bytesPerLine + x]);
        } else if (mono) {
            for (int x = 0; x < w; ++x) {
                int index = 0;
                for (int p = 0; p < planes; ++p)
                    index |= ((src[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
                dst[x] = uchar(index);
            }
        } else {
            const int perByte = 8 / bpp;
            const int mask = (1 << bpp) - 1;
            for (int x = 0; x < w; ++x)
                dst[x] = uchar((src[x / perByte] >> ((perByte - 1 - x % perByte) * bpp)) & mask);
        }
    }
    return image;
}

} // namespace ondrel
