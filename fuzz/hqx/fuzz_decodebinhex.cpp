// Feeds arbitrary text to decodebinhex through a file, as the program does.

#include "hqxcodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void removeEntries(const std::string &dir)
{
    if (DIR *d = ::opendir(dir.c_str())) {
        while (const dirent *e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                ::unlink((dir + "/" + name).c_str());
        }
        ::closedir(d);
    }
}

struct WorkDir {
    std::string root;
    std::string out; // the decoder writes the data file and any resource file here
    WorkDir()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_hqx_XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        out = root + "/out";
        if (::mkdir(out.c_str(), 0700) != 0)
            std::abort();
    }
    ~WorkDir()
    {
        removeEntries(out);
        ::rmdir(out.c_str());
        removeEntries(root);
        ::rmdir(root.c_str());
    }
};

WorkDir &workDir()
{
    static WorkDir w;
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    WorkDir &w = workDir();
    const std::string in = w.root + "/in.hqx";
    FILE *f = std::fopen(in.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    const int rc = decodebinhex(in.c_str(), (w.out + "/data").c_str());
    if (rc != 0 && rc != 1)
        std::abort();
    removeEntries(w.out);
    return 0;
}
