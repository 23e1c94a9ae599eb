// mask_name.cpp - masking what a terminal would act on rather than show.
#include "text/mask_name.h"

#include "lzh/format/utf8_sequence.h"

namespace text {
namespace {

// Characters a terminal or a text view acts on rather than shows: C0 and C1
// controls, DEL, and the bidirectional embeddings, overrides and isolates that
// could make "bidi\u202Etxt.exe" read as something else.
bool isMasked(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string maskName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const size_t start = i;
        auto cp = lzh::readUtf8Sequence(name, i);
        if (!cp) {
            out.push_back('?');  // one "?" per byte that starts no valid sequence
            ++i;
        } else if (isMasked(*cp)) {
            out.push_back('?');
        } else {
            out.append(name.substr(start, i - start));
        }
    }
    return out;
}

}  // namespace text
