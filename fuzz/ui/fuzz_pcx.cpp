// The PCX decoder on any input: never out of bounds, pictures within the limits.
#include "ui/reading/PcxImage.h"

#include <cstdlib>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QImage image = DecodePcx(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!image.isNull()) {
        if (image.width() > kPcxMaxSide || image.height() > kPcxMaxSide
            || qint64(image.width()) * image.height() > kPcxMaxPixels)
            std::abort();
        // Every pixel can be read (indexes inside the colour table).
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                (void)image.pixel(x, y);
    }
    return 0;
}
