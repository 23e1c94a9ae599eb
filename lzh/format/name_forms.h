// name_forms.h - names in the forms other systems keep them: the 8-bit names
// an archive is written with, and the names of a file system that is not UTF-8.
//
// LHA tools on Unix write an archive's names in the system's own encoding
// (EUC-JP, UTF-8) or in CAP, Columbia AppleTalk's ASCII form of Shift_JIS
// (":93:fa" for the bytes 0x93 0xfa), which any file system can hold.
#pragma once

#include <string>
#include <string_view>

#include "lzh/format/name_codec.h"

namespace lzh {

enum class NameForm : uint8_t { Utf8, Cp932, EucJp, Cap };

// A UTF-8 name in `form`. A character the encoding lacks becomes "_"
// (lossless false); a name that is not UTF-8 is left as its bytes.
LegacyName encodeNameAs(std::string_view utf8, NameForm form);

// A name in `form` as UTF-8; the bytes themselves when `form` does not read them.
std::string decodeNameFrom(std::string_view bytes, NameForm form);

}  // namespace lzh
