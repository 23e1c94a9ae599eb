// lha_options.cpp - LHa for UNIX's argument rules. The first word is the
// command and its modifiers, with or without a leading "-"; a word that is no
// command makes the command `l` and is the archive itself.
#include "lha_options.h"

#include <cstring>

namespace lha_tool {
namespace {

// Turns the argument words into one LhaOptions, or into an error message with no options set.
// parseLhaArguments takes the command letter from the first word, hands the letters glued to it to
// applyModifiers, then walks the other words in order: the longer double-dash words go to
// applyLong, the rest become modifiers, the archive or member names. The functions share one
// LhaOptions and a pending pair, valueFollows and valueTarget, through which a w or x without a
// value claims the next word. The options are handed over only once every word has been read
// without error.
bool isCommand(char c) { return c != '\0' && std::strchr("acumxelvptd", c) != nullptr; }

// The modifiers after the command letter; false with `error` set on an unknown one.
bool applyModifiers(const std::string& word, size_t i, LhaOptions& o, std::string& error,
                    bool& valueFollows, std::string*& valueTarget) {
    // i already points past the letter in hand, so next is a peek; a case that uses next must
    // advance i itself, or the loop reads that character again as a modifier. In "xw=out" i starts
    // at 1, c is 'w', next is '=' and the value is cut from index 3, "out".
    while (i < word.size()) {
        const char c = word[i++];
        const char next = i < word.size() ? word[i] : '\0';
        switch (c) {
            case 'q':
                o.quiet = 2;
                // The digit is taken here before the loop can read it as a header level: "q12"
                // gives quiet 1 and header level 2.
                if (next >= '0' && next <= '2') o.quiet = word[i++] - '0';
                break;
            case 'v':
                ++o.verbose;
                break;
            case 'n':
                o.dryRun = true;
                break;
            case 'f':
                o.force = true;
                break;
            case 't':
                o.textMode = true;
                break;
            case 'e':
                o.kanjiText = true;
                break;
            case 'o':
                o.method = '1';
                // After 'o' a character outside 5 to 7 is left for the next turn, so "o2" means
                // method '1' and header level 2.
                if (next >= '5' && next <= '7') o.method = word[i++];
                break;
            case 'z':
                o.method = '0';
                break;
            case 'd':
                o.deleteAfter = true;
                break;
            case 'i':
                o.ignorePaths = true;
                break;
            case 'g':
                o.generic = true;
                break;
            case 'b':
                break;  // MacBinary: the engine already reads data forks
            case '0':
            case '1':
            case '2':
                o.headerLevel = c - '0';
                break;
            case 'w':
            case 'x': {
                // Both letters swallow the remainder of the word, so they come last among glued
                // modifiers. A null target marks x, whose values are appended and not assigned.
                std::string* target = c == 'w' ? &o.destination : nullptr;
                std::string value;
                if (next == '=') {
                    value = word.substr(i + 1);
                    i = word.size();
                    if (value.empty()) {
                        valueFollows = true;
                        valueTarget = target;
                        if (!target) o.excludes.emplace_back(), valueTarget = &o.excludes.back();
                        return true;
                    }
                } else if (next == '\0') {
                    valueFollows = true;
                    if (target) {
                        valueTarget = target;
                    } else {
                        // The empty entry is a slot for the next word. The pointer holds only
                        // while excludes does not grow, so the caller must fill it before it reads
                        // another option.
                        o.excludes.emplace_back();
                        valueTarget = &o.excludes.back();
                    }
                    return true;
                } else {
                    value = word.substr(i);
                    i = word.size();
                }
                if (target)
                    *target = value;
                else
                    o.excludes.push_back(value);
                break;
            }
            default:
                error = std::string("Unknown option '") + c + "'";
                return false;
        }
    }
    return true;
}

// The exact test for --debug=norecursion has to stay ahead of the --debug= prefix test, which
// would otherwise match it and drop the setting.
bool applyLong(const std::string& word, LhaOptions& o, std::string& error) {
    auto valueOf = [&](const char* name, std::string& into) {
        const size_t n = std::strlen(name);
        if (word.compare(0, n, name) != 0) return false;
        into = word.substr(n);
        return true;
    };
    std::string ignored;
    if (word == "--timestamp-archive")
        o.timestampArchive = true;
    else if (word == "--extract-broken-archive")
        o.extractBroken = true;
    else if (valueOf("--archive-kanji-code=", o.archiveKanji))
        return true;
    else if (valueOf("--system-kanji-code=", o.systemKanji))
        return true;
    else if (word == "--debug=norecursion")
        o.noRecursion = true;
    // LHa's own tracing and ordering switches: nothing of them is in this engine.
    else if (valueOf("--debug=", ignored))
        return true;
    else if (word == "--convert-filename-case" || word == "--traditional")
        return true;
    else if (word == "--ignore-mac-files") {
        for (const char* p : {"._*", ".DS_Store", "Icon\r"}) o.excludes.emplace_back(p);
    } else {
        error = "Unknown option " + word;
        return false;
    }
    return true;
}

}  // namespace

Parsed parseLhaArguments(const std::vector<std::string>& args) {
    Parsed result;
    LhaOptions o;
    if (args.empty()) {
        result.error = "No command given";
        return result;
    }
    std::vector<std::string> rest;
    bool valueFollows = false;
    std::string* valueTarget = nullptr;
    const std::string& first = args[0];
    // Index of the command letter: 1 in "-xq", 0 in "xq".
    const size_t at = first.size() > 1 && first[0] == '-' && first[1] != '-' ? 1 : 0;
    bool asCommand = at < first.size() && isCommand(first[at]);
    if (asCommand) {
        o.command = first[at] == 'e' ? 'x' : first[at];
        std::string error;
        if (!applyModifiers(first, at + 1, o, error, valueFollows, valueTarget)) {
            if (at == 1) {
                result.error = error;
                return result;
            }
            asCommand = false;  // "archive.lzh" alone: the letters only looked like a command
            // Letters before the unknown one have already changed o. In "tiny.lzh" the i and n
            // would leave ignorePaths and dryRun set for a plain listing.
            o = LhaOptions{};
            valueFollows = false;
        }
    }
    if (!asCommand) {
        o.command = 'l';
        rest.push_back(first);
    }
    for (size_t k = 1; k < args.size(); ++k) {
        const std::string& w = args[k];
        // A pending value takes the next word as it stands, even one that begins with "-".
        if (valueFollows) {
            if (valueTarget) *valueTarget = w;
            valueFollows = false;
            continue;
        }
        if (w.size() > 2 && w[0] == '-' && w[1] == '-') {
            if (!applyLong(w, o, result.error)) return result;
        } else if (w.size() > 1 && w[0] == '-' && rest.empty()) {
            // Modifiers in words of their own before the archive ("-q -v").
            if (!applyModifiers(w, 1, o, result.error, valueFollows, valueTarget)) return result;
        } else {
            // Once the archive is known, a single-dash word lands here as a member name: in "l
            // a.lzh -q" the name is "-q".
            rest.push_back(w);
        }
    }
    if (valueFollows) {
        result.error = "Option needs a value";
        return result;
    }
    if (rest.empty()) {
        result.error = "No archive name given";
        return result;
    }
    o.archive = rest.front();
    o.names.assign(rest.begin() + 1, rest.end());
    result.options = std::move(o);
    return result;
}

}  // namespace lha_tool
