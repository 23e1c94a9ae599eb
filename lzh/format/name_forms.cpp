// name_forms.cpp - UTF-8 names to and from CP932, EUC-JP and CAP.
#include "lzh/format/name_forms.h"

#include "lzh/format/name_guess.h"

namespace lzh {

LegacyName encodeNameAs(std::string_view utf8, NameForm form) {
    switch (form) {
        case NameForm::Utf8:
            return {std::string(utf8), true};
        case NameForm::Cp932:
            return encodeCp932Name(utf8);
        case NameForm::EucJp:
            return encodeLegacyName(utf8, "EUC-JP");
        case NameForm::Cap:
            break;
    }
    // CAP escapes the CP932 bytes, so any "_" put in for a lacking character, and the lossless
    // flag, carry over from this step.
    LegacyName sjis = encodeCp932Name(utf8);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string cap;
    // The unsigned type keeps c >> 4 within kHex. Bytes below 0x80 stay bare even as the second
    // half of a pair: 0x83 0x5C becomes ":83\".
    for (unsigned char c : sjis.bytes) {
        if (c < 0x80) {
            cap.push_back(static_cast<char>(c));
        } else {
            cap += {':', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return {std::move(cap), sjis.lossless};
}

std::string decodeNameFrom(std::string_view bytes, NameForm form) {
    switch (form) {
        case NameForm::Utf8:
            return std::string(bytes);
        case NameForm::Cp932:
            return decodeNameAs(bytes, NameEncoding::Cp932).value_or(std::string(bytes));
        case NameForm::EucJp:
            return decodeNameAs(bytes, NameEncoding::EucJp).value_or(std::string(bytes));
        case NameForm::Cap:
            break;
    }
    // Null when a byte is not ASCII or no escape reaches 0x80, so "a:41" stays as it is.
    const auto sjis = capUnescaped(bytes);
    if (!sjis) return std::string(bytes);
    // The fallback is the escaped text, not sjis: ":93", a lead byte alone, comes back as ":93".
    return decodeNameAs(*sjis, NameEncoding::Cp932).value_or(std::string(bytes));
}

}  // namespace lzh
