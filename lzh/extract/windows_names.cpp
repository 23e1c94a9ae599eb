// windows_names.cpp - the characters, endings and device names Windows refuses.
#include "lzh/extract/windows_names.h"

#include <array>

#include "lzh/format/utf8_sequence.h"

namespace lzh {
namespace {

// Rewrites path components by text rules alone, without touching the file system. windowsPath
// passes each component through windowsComponent, which replaces characters first, then the
// trailing run, and tests for a device name last, on the text as already changed. joinedPath only
// builds the display form. No state is shared between calls.
bool forbiddenCharacter(char32_t c) {
    switch (c) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '|':
        case '?':
        case '*':
        case '\\':
            return true;
        default:
            return c < 0x20;
    }
}

// Bytes outside a-z pass through unchanged whatever the locale, so the UTF-8 superscripts tested
// in deviceName survive.
char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The device names Windows reserves in every folder. COM and LPT take a digit
// 0-9 or a superscript 1-3 (U+00B9, U+00B2, U+00B3), which Windows also counts.
bool deviceName(std::string_view base) {
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    std::string upper;
    for (char c : base) upper += asciiUpper(c);
    static constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN",    "AUX",
                                                               "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view name : kPlain)
        if (upper == name) return true;
    // At least one byte must follow the prefix: "COM" alone is an ordinary name, and so is
    // "COM10", whose two-byte tail matches no superscript.
    if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0))
        return false;
    std::string_view digit = std::string_view(upper).substr(3);
    if (digit.size() == 1) return digit[0] >= '0' && digit[0] <= '9';
    return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

}  // namespace

std::string windowsComponent(std::string_view component) {
    std::string out;
    // Replacements never lengthen the text; the extra byte is for the device prefix.
    out.reserve(component.size() + 1);
    for (size_t i = 0; i < component.size();) {
        const size_t start = i;
        auto cp = readUtf8Sequence(component, i);
        if (!cp) {
            out += '_';  // a byte of no known encoding: Windows names are Unicode
            ++i;
        } else if (forbiddenCharacter(*cp)) {
            out += '_';
        } else {
            out.append(component.substr(start, i - start));
        }
    }
    // Works backwards through the whole trailing run: "a. ." becomes "a___".
    for (size_t end = out.size(); end > 0 && (out[end - 1] == '.' || out[end - 1] == ' '); --end)
        out[end - 1] = '_';
    // Only the part before the first dot counts: "con.tar.gz" becomes "_con.tar.gz", while "CON."
    // is already "CON_" here and gets no prefix.
    if (deviceName(std::string_view(out).substr(0, out.find('.')))) out.insert(out.begin(), '_');
    return out;
}

WindowsPath windowsPath(std::span<const std::string> components) {
    WindowsPath p;
    for (const std::string& c : components) {
        p.components.push_back(windowsComponent(c));
        if (p.components.back() != c) p.changed = true;
    }
    return p;
}

std::string joinedPath(std::span<const std::string> components) {
    std::string joined;
    for (const std::string& c : components) {
        if (!joined.empty()) joined += '/';
        joined += c;
    }
    return joined;
}

}  // namespace lzh
