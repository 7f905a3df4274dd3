// bench_coders CODER IN OUT: runs one file coder, for timing whole processes.
#include "mime/coders/Base64.h"
#include "mime/coders/QuotedPrintable.h"
#include "mime/coders/UuCode.h"

#include <QString>

#include <cstdio>
#include <cstring>

using namespace ondrel;

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_coders base64-decode|base64-encode|qp-decode|uudecode|uuencode IN OUT\n");
        return 2;
    }
    const char *coder = argv[1];
    const QString in = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    bool ok = false;
    if (!std::strcmp(coder, "base64-decode"))
        ok = Base64DecodeFile(in, out);
    else if (!std::strcmp(coder, "base64-encode"))
        ok = Base64EncodeFile(in, out);
    else if (!std::strcmp(coder, "qp-decode"))
        ok = QPDecodeFile(in, out);
    else if (!std::strcmp(coder, "uuencode"))
        ok = UUEncodeFile(in, out);
    else if (!std::strcmp(coder, "uudecode")) {
        QString written;
        ok = UUDecodeFile(in, out, UUDecodeToPath, &written) == 1;
    } else {
        std::fprintf(stderr, "unknown coder %s\n", coder);
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "%s failed\n", coder);
    return ok ? 0 : 1;
}
