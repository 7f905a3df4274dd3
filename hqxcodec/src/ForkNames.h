#pragma once
// File names on both sides of the stream: the name stored in the header, and the
// file that receives a decoded resource fork.

#include <string>
#include <string_view>

namespace hqx {

// The file name of path without its folder (after the last "/" or "\").
std::string_view fileNameOf(std::string_view path);
// The name the encoder stores: the file name, first 12 characters.
std::string headerName(std::string_view path);
// Beside dataPath, base (<= 8) of name cut to 12 made safe ("_" for bytes outside "!".."-", "0".."~") + ".rsr", never dataPath itself.
std::string resourcePath(std::string_view name, std::string_view dataPath);

} // namespace hqx
