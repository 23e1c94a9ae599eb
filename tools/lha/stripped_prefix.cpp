// stripped_prefix.cpp - the part before the last ".." (or the leading "/").
#include "stripped_prefix.h"

namespace lha_tool {

std::string strippedPrefix(std::string_view name) {
    size_t end = 0;  // just past the last ".." component and its "/"
    size_t i = 0;
    while (i < name.size()) {
        size_t slash = name.find('/', i);
        const size_t stop = slash == std::string_view::npos ? name.size() : slash;
        if (name.substr(i, stop - i) == "..")
            end = slash == std::string_view::npos ? name.size() : slash + 1;
        i = stop + 1;
    }
    if (end > 0) return std::string(name.substr(0, end));
    size_t slashes = 0;
    while (slashes < name.size() && name[slashes] == '/') ++slashes;
    return slashes > 0 ? "/" : "";
}

}  // namespace lha_tool
