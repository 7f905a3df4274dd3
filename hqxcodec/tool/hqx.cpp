// hqx: encode a file as BinHex 4.0 text, or decode BinHex text into a file.

#include "hqxcodec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why path cannot be the input, or nullptr: it must be a regular file (a FIFO is not waited on).
const char *inputProblem(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular ? nullptr : "not a regular file";
}

// True when both names exist and are one file, however they are spelt.
bool sameFile(const std::string &a, const char *b)
{
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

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
    if (std::strcmp(argv[1], "-e") != 0 && std::strcmp(argv[1], "-d") != 0)
        return usage();
    if (const char *problem = inputProblem(argv[2])) {
        std::fprintf(stderr, "hqx: %s: %s\n", argv[2], problem);
        return 1;
    }
    // The output never replaces the input (nor, when encoding, its resource fork).
    const std::string input = argv[2];
    if (sameFile(input, argv[3]) || (argv[1][1] == 'e' && sameFile(input + ".rsr", argv[3]))) {
        std::fprintf(stderr, "hqx: %s is the input file\n", argv[3]);
        return 1;
    }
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
