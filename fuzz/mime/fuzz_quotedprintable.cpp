// Quoted-printable: decoding never fails; encoding then decoding gives the lines back.
#include "FuzzFiles.h"
#include "mime/coders/QuotedPrintable.h"

#include <cstdlib>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> lines = input.split('\n');

    QList<QByteArray> decoded = lines;
    QPDecodeLines(decoded);
    if (decoded.size() > lines.size())
        std::abort();

    QList<QByteArray> coded = lines;
    QPEncodeLines(coded);
    for (const QByteArray &l : std::as_const(coded))
        for (const char c : l)
            if (c != '\t' && (quint8(c) < 32 || quint8(c) > 126))
                std::abort();
    QPDecodeLines(coded);
    if (coded != lines)
        std::abort();

    const QString in = fuzz::writeScratch("in", data, size);
    if (!QPDecodeFile(in, fuzz::scratchPath("out")))
        std::abort();
    return 0;
}
