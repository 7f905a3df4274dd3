#include "ForkNames.h"

namespace hqx {

namespace {

bool keptInResourceName(unsigned char c) { return (c >= '!' && c <= '-') || (c >= '0' && c <= '~'); }

} // namespace

std::string_view fileNameOf(std::string_view path)
{
    const auto sep = path.find_last_of("/\\");
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string headerName(std::string_view path) { return std::string(fileNameOf(path).substr(0, 12)); }

std::string resourcePath(std::string_view name, std::string_view dataPath)
{
    name = name.substr(0, 12);
    const auto dot = name.rfind('.');
    std::string base(name.substr(0, dot == std::string_view::npos ? name.size() : dot).substr(0, 8));
    for (char &c : base)
        if (!keptInResourceName(static_cast<unsigned char>(c)))
            c = '_';

    const auto slash = dataPath.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : dataPath.substr(0, slash + 1);
    const std::string_view dataName = slash == std::string_view::npos ? dataPath : dataPath.substr(slash + 1);
    if (dataName == base + ".rsr")
        base += '_';
    return std::string(folder) + base + ".rsr";
}

} // namespace hqx
