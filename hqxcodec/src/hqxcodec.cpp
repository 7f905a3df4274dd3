#include "hqxcodec.h"

#include "Decoder.h"
#include "Encoder.h"

// Each call builds its coder state afresh and owns every file it opens, so a call
// after any failure starts clean. No exception leaves the library.

extern "C" int codebinhex(const char *in, const char *out)
{
    if (!in || !out || !*in || !*out)
        return 1;
    try {
        return hqx::encodeFile(in, out) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

extern "C" int decodebinhex(const char *in, const char *out)
{
    if (!in || !out || !*in || !*out)
        return 1;
    try {
        return hqx::decodeFile(in, out) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}
