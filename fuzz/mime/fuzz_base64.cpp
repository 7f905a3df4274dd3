// Base64: the string and file decoders agree on any input; encoding round-trips.
#include "FuzzFiles.h"
#include "mime/coders/Base64.h"

#include <cstdlib>

using namespace ondrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray decoded = Base64DecodeString(input);
    if (decoded.size() > qsizetype(size))
        std::abort();
    if (Base64DecodeString(Base64EncodeString(input)) != input)
        std::abort();

    const QString in = fuzz::writeScratch("in", data, size);
    const QString out = fuzz::scratchPath("out");
    if (!Base64DecodeFile(in, out) || fuzz::readScratch(out) != decoded)
        std::abort();
    if (!Base64EncodeFile(in, out) || !Base64DecodeFile(out, in) || fuzz::readScratch(in) != input)
        std::abort();
    return 0;
}
