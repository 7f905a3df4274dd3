#pragma once
// Macintosh type and creator of a file, looked up by its extension in the table
// file "Mac.suf" of the current directory (lines "extension type creator").

#include <array>
#include <string_view>

namespace hqx {

struct MacTypes {
    std::array<char, 4> type;
    std::array<char, 4> creator;
};

// Type and creator for fileName; "DOS?"/"DOS?" without a table, a dot or a matching line.
MacTypes lookupMacTypes(std::string_view fileName);

} // namespace hqx
