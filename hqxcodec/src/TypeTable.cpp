#include "TypeTable.h"

#include <fstream>
#include <string>
#include <vector>

namespace hqx {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A short word is completed with blanks; control characters become "?".
std::array<char, 4> fourChars(std::string_view word)
{
    std::array<char, 4> out{' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i < 4 && i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        out[i] = (c < 32 || c == 127) ? '?' : char(c);
    }
    return out;
}

} // namespace

MacTypes lookupMacTypes(std::string_view fileName)
{
    const MacTypes unknown{{'D', 'O', 'S', '?'}, {'D', 'O', 'S', '?'}};
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return unknown;
    const std::string_view extension = fileName.substr(dot + 1);

    std::ifstream table("Mac.suf", std::ios::binary);
    std::string line;
    while (table && std::getline(table, line)) {
        const auto w = words(line);
        if (w.size() >= 3 && w[0] == extension)
            return MacTypes{fourChars(w[1]), fourChars(w[2])};
    }
    return unknown;
}

} // namespace hqx
