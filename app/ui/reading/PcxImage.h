#pragma once
// Pictures in the PCX format (ZSoft, run-length coded): 1 bit with 1 to 4
// planes (monochrome to 16 colours from the header's palette), 2 and 4 bits
// in one plane, 8 bits in one plane (the 256-colour palette at the end of
// the file, or grey without one) and 8 bits in 3 or 4 planes (true colour).

#include <QByteArray>
#include <QImage>

namespace ondrel {

// Largest width or height accepted, and the largest number of pixels.
inline constexpr int kPcxMaxSide = 16384;
inline constexpr qint64 kPcxMaxPixels = qint64(64) << 20;

// The picture of a PCX file's contents; a null image when it is not one this decoder reads.
QImage DecodePcx(const QByteArray &data);

} // namespace ondrel
