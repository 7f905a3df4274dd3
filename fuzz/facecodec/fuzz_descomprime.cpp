// descomprime on any bytes: a defined status, nothing written unless 0, and a
// picture text that compresses back to the same string when 0.

#include <facecodec.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string g_dir, g_in, g_out, g_again;

void removeFiles()
{
    for (const std::string *p : {&g_in, &g_out, &g_again})
        std::remove(p->c_str());
    rmdir(g_dir.c_str());
}

bool writeFile(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

std::string readFile(const std::string &path)
{
    std::string s;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        std::abort();
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// 48 lines of "0xXXXX," three times.
bool isPictureText(const std::string &s)
{
    if (s.size() != 48 * 22)
        return false;
    for (size_t row = 0; row < 48; ++row) {
        const char *line = s.data() + row * 22;
        for (int w = 0; w < 3; ++w) {
            const char *word = line + w * 7;
            if (word[0] != '0' || word[1] != 'x' || word[6] != ',')
                return false;
            for (int d = 2; d < 6; ++d)
                if (!isHex(word[d]))
                    return false;
        }
        if (line[21] != '\n')
            return false;
    }
    return true;
}

// The printable characters without leading '!' (zero digits).
std::string digits(const std::string &s)
{
    std::string d;
    for (char c : s)
        if (c > ' ' && c <= '~' && !(d.empty() && c == '!'))
            d += c;
    return d;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_descomprime.XXXXXX";
    if (!mkdtemp(tmpl.data()))
        std::abort();
    g_dir = tmpl;
    g_in = g_dir + "/in";
    g_out = g_dir + "/out";
    g_again = g_dir + "/again";
    std::atexit(removeFiles);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!writeFile(g_in, data, size))
        std::abort();
    const int rc = descomprime(g_in.c_str(), g_out.c_str());
    if (rc != 0 && rc != 1 && rc != -1 && rc != -2)
        std::abort();
    const std::string out = readFile(g_out);
    if (rc != 0 || size == 0) {
        if (!out.empty())
            std::abort();
        return 0;
    }
    if (!isPictureText(out))
        std::abort();
    if (comprime(g_out.c_str(), g_again.c_str()) != 0)
        std::abort();
    const std::string in(reinterpret_cast<const char *>(data), size < 2048 ? size : 2048);
    if (digits(readFile(g_again)) != digits(in))
        std::abort();
    return 0;
}
