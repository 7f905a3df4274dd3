// hqx: encode a file as BinHex 4.0 text, or decode BinHex text into a file.

#include "hqxcodec.h"

#include <cstdio>
#include <cstring>

namespace {

int usage()
{
    std::fputs("usage: hqx -e INPUT OUTPUT.hqx   encode INPUT (INPUT.rsr as resource fork)\n"
               "       hqx -d INPUT.hqx OUTPUT   decode; a resource fork goes beside OUTPUT as NAME.rsr\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return usage();
    if (std::strcmp(argv[1], "-e") == 0) {
        if (codebinhex(argv[2], argv[3]) == 0)
            return 0;
        std::fprintf(stderr, "hqx: cannot encode %s into %s\n", argv[2], argv[3]);
        return 1;
    }
    if (std::strcmp(argv[1], "-d") == 0) {
        if (decodebinhex(argv[2], argv[3]) == 0)
            return 0;
        std::fprintf(stderr, "hqx: cannot decode %s into %s\n", argv[2], argv[3]);
        return 1;
    }
    return usage();
}
