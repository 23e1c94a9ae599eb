// command_line.cpp - tokenizer and parser of the command language.
#include "archiver/command_line.h"

#include <charconv>
#include <optional>
#include <string>

#include "archiver/command_failure.h"
#include "archiver/command_table.h"

namespace archiver {
namespace {

// Only these four bytes divide words; anything else, other control characters included, stays part
// of the word.
bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Being noreturn, it can end a function that returns a value, as the name lookups below do. Each
// refusal made here carries UNLHA_ERR_COMMAND.
[[noreturn]] void refuse(std::string message, std::string what = {}) {
    throw CommandFailure(UNLHA_ERR_COMMAND, std::move(message), std::move(what));
}

// A switch with a value after its letters ("-o5", "-gw3"); true when `s` is `name` + digit.
bool digitSwitch(std::string_view s, std::string_view name, int lo, int hi, int& value) {
    // A string shorter than the name gives a shorter piece and fails the comparison, so the next
    // substr is never out of range.
    if (s.substr(0, name.size()) != name) return false;
    std::string_view rest = s.substr(name.size());
    // Exactly one digit within lo..hi is accepted, and both bounds must themselves be single
    // digits. With "-gw", 2 and 3, "-gw3" sets 3, while "-gw", "-gw4" and "-gw33" return false and
    // leave value untouched.
    if (rest.size() != 1 || rest[0] < '0' + lo || rest[0] > '0' + hi) return false;
    value = rest[0] - '0';
    return true;
}

// Not a letter: lha's letters (and -e, jlha's EUC-JP text conversion) mean
// other things; the names are lha's and iconv's own spellings.
constexpr std::string_view kNameEncodingSwitch = "--name-encoding=";

// The match is exact and case-sensitive, so "cp932" is found and "CP932" is refused, as is an
// empty name.
lzh::NameEncoding nameEncodingNamed(std::string_view name) {
    struct Named {
        std::string_view name;
        lzh::NameEncoding encoding;
    };
    constexpr Named kNames[] = {
        {"auto", lzh::NameEncoding::Auto},    {"cp932", lzh::NameEncoding::Cp932},
        {"sjis", lzh::NameEncoding::Cp932},   {"shift_jis", lzh::NameEncoding::Cp932},
        {"euc-jp", lzh::NameEncoding::EucJp}, {"euc", lzh::NameEncoding::EucJp},
        {"eucjp", lzh::NameEncoding::EucJp},  {"utf-8", lzh::NameEncoding::Utf8},
        {"utf8", lzh::NameEncoding::Utf8},
    };
    for (const Named& n : kNames)
        if (n.name == name) return n.encoding;
    refuse("名前の文字コードは auto, cp932, euc-jp, utf-8 のどれかで指定してください",
           std::string(kNameEncodingSwitch) + std::string(name));
}

// "-oN": the method -lhN-, when the engine writes it (-o1, -o5, -o6, -o7).
std::optional<lzh::Method> methodSwitch(std::string_view s) {
    int v = 0;
    if (!digitSwitch(s, "-o", 1, 9, v)) return std::nullopt;
    // "-o5" gives 5 and looks up "-lh5-". A digit whose method is missing from the table or has no
    // encoder yields nullopt, and applySwitch then ends in its unknown-switch refusal.
    const lzh::MethodRow* row = lzh::methodRow("-lh" + std::to_string(v) + "-");
    if (row == nullptr || !row->encodes) return std::nullopt;
    return row->method;
}

constexpr std::string_view kWriteNamesSwitch = "--write-names=";
constexpr std::string_view kSystemNamesSwitch = "--system-names=";

// Shared by two switches, so sw is passed in only to rebuild the whole argument for the message.
// Unlike the list above, it accepts "cap" and has no "auto".
lzh::NameForm nameFormNamed(std::string_view name, std::string_view sw) {
    struct Named {
        std::string_view name;
        lzh::NameForm form;
    };
    constexpr Named kNames[] = {
        {"cp932", lzh::NameForm::Cp932},     {"sjis", lzh::NameForm::Cp932},
        {"shift_jis", lzh::NameForm::Cp932}, {"euc-jp", lzh::NameForm::EucJp},
        {"euc", lzh::NameForm::EucJp},       {"eucjp", lzh::NameForm::EucJp},
        {"utf-8", lzh::NameForm::Utf8},      {"utf8", lzh::NameForm::Utf8},
        {"cap", lzh::NameForm::Cap},
    };
    for (const Named& n : kNames)
        if (n.name == name) return n.form;
    refuse("名前の文字コードは cp932, euc-jp, utf-8, cap のどれかで指定してください",
           std::string(sw) + std::string(name));
}

// The first matching branch wins, and a repeated switch overwrites the earlier one: "-o5 -o7"
// leaves the method of -o7. Nothing here checks that a switch suits the command.
void applySwitch(std::string_view s, Options& o) {
    int v = 0;
    if (s == "-o0") {
        o.method = lzh::Method::Lh0;
    } else if (auto method = methodSwitch(s)) {
        o.method = *method;
    } else if (s.substr(0, 8) == "--level=") {
        // The branch is entered on the prefix alone, so "--level=12" gets a message about the
        // range instead of being called unknown.
        if (!digitSwitch(s, "--level=", lzh::kMinLevel, lzh::kMaxLevel, v))
            refuse("圧縮レベルは 1 から 9 で指定してください", std::string(s));
        o.level = v;
    } else if (digitSwitch(s, "-h", 0, 2, v)) {
        o.headerLevel = v;
    } else if (s == "-gu" || digitSwitch(s, "-gu", 0, 1, v)) {
        // The bare form leaves v at 0, so it has to be tested by its text: "-gu" and "-gu1" turn
        // the option on, "-gu0" turns it off.
        o.utf16Always = s == "-gu" || v == 1;
    } else if (digitSwitch(s, "-gw", 2, 3, v)) {
        // The digit is cast directly, which ties the values of SfxKind to the 2 and 3 typed by the
        // user. The -r cast below ties Recursion to 0 to 2 likewise.
        o.sfxKind = static_cast<sfx::SfxKind>(v);
    } else if (s == "--target=linux" || s == "--target=windows") {
        o.sfxTarget = s == "--target=linux" ? sfx::SfxTarget::Linux : sfx::SfxTarget::Windows;
    } else if (s.substr(0, 9) == "--target=") {
        refuse("自己解凍ファイルの形式は linux か windows で指定してください", std::string(s));
    } else if (s == "-x" || digitSwitch(s, "-x", 0, 1, v)) {
        o.storePaths = s == "-x" || v == 1;
    } else if (s == "-r" || digitSwitch(s, "-r", 0, 2, v)) {
        o.recursion = s == "-r" ? Recursion::FilesAndFolders : static_cast<Recursion>(v);
    } else if (s == "--generic") {
        o.generic = true;
    } else if (s == "--as-given") {
        o.asGiven = true;
    } else if (s == "--create") {
        o.createAnew = true;
    } else if (s == "--timestamp-archive") {
        o.timestampArchive = true;
    } else if (s == "--remove-empty") {
        o.removeEmpty = true;
    } else if (s == "--list-fields") {
        o.listFields = true;
    } else if (s == "--pipe") {
        o.pipe = true;
    } else if (s.substr(0, kWriteNamesSwitch.size()) == kWriteNamesSwitch) {
        o.writeNames = nameFormNamed(s.substr(kWriteNamesSwitch.size()), kWriteNamesSwitch);
    } else if (s.substr(0, kSystemNamesSwitch.size()) == kSystemNamesSwitch) {
        o.systemNames = nameFormNamed(s.substr(kSystemNamesSwitch.size()), kSystemNamesSwitch);
    } else if (s == "--cut-names") {
        o.cutNames = true;
    } else if (s == "--text") {
        o.text = lzh::TextForm::LineEnds;
    } else if (s == "--text=euc-jp") {
        o.text = lzh::TextForm::EucJpText;
    } else if (s == "-q") {
        o.quiet = true;
    } else if (s == "-f") {
        o.overwrite = true;
    } else if (s.substr(0, kNameEncodingSwitch.size()) == kNameEncodingSwitch) {
        o.nameEncoding = nameEncodingNamed(s.substr(kNameEncodingSwitch.size()));
    } else if (s.substr(0, 3) == "-w=") {
        if (s.size() == 3) refuse("展開先のフォルダーの名前がありません", std::string(s));
        o.destination = s.substr(3);
    } else if (s.substr(0, 2) == "-j" && s.size() > 2) {
        unsigned n = 0;
        auto [end, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), n);
        // The whole rest must be a number: "-j4x" stops before the end and is refused, as are
        // "-j-1" and "-j1025". "-j0" passes and stores 0.
        if (ec != std::errc() || end != s.data() + s.size() || n > 1024)
            refuse("スレッド数の指定が正しくありません", std::string(s));
        o.threads = n;
    } else {
        refuse("知らないスイッチです", std::string(s));
    }
}

// e and x: without -w=, a second word ending in "/" is the destination; any
// other word after the archive is a member name, as lha reads it.
void takeDestination(Options& o) {
    if (!o.command->takesDestination) {
        o.destination.clear();  // -w= means nothing to the other commands
        return;
    }
    // back() relies on parseTokens having refused empty names. For "a.lzh out/ b.txt" the
    // destination becomes "out/" and the paths "a.lzh" and "b.txt", so member names again start at
    // index 1. When -w= was given, "out/" stays a member name.
    if (o.destination.empty() && o.paths.size() >= 2 && o.paths[1].back() == '/') {
        o.destination = o.paths[1];
        o.paths.erase(o.paths.begin() + 1);
    }
}

}  // namespace

// Quotes may open in the middle of a word and join what touches them: a"b c"d becomes the single
// token "ab cd", marked quoted as a whole. There is no escape character, so the next quote always
// closes.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        if (isSeparator(line[i])) {
            ++i;
            continue;
        }
        Token t;
        while (i < line.size() && !isSeparator(line[i])) {
            if (line[i] == '"') {
                size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos)
                    refuse("引用符 (\") が閉じていません", std::string(line.substr(i)));
                t.text.append(line.substr(i + 1, close - i - 1));
                t.quoted = true;
                // Stepping past the closing quote even when nothing lay between means that a bare
                // pair of quotes still yields a token, empty but quoted.
                i = close + 1;
            } else {
                t.text.push_back(line[i++]);
            }
        }
        tokens.push_back(std::move(t));
    }
    return tokens;
}

// Checks run from the command letter through the switches to the number of paths, and throw at the
// first problem, so the caller gets Options that passed them all or none.
Options parseTokens(const std::vector<Token>& tokens) {
    if (tokens.empty()) refuse("コマンドがありません");
    const Token& first = tokens.front();
    const Command* command = nullptr;
    // A quoted or longer first word leaves command null and is refused just below.
    if (!first.quoted && first.text.size() == 1) command = commandNamed(first.text[0]);
    if (!command) refuse("知らないコマンドです", first.text);

    Options o;
    o.command = command;
    bool switchesEnded = false;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // Only the first unquoted "--" is consumed; a later one is taken as a path, like any word
        // after it that begins with "-".
        if (!t.quoted && !switchesEnded && t.text == "--") {
            switchesEnded = true;
        } else if (!t.quoted && !switchesEnded && t.text.size() > 1 && t.text[0] == '-') {
            // A lone "-" is too short to count as a switch and becomes a path.
            applySwitch(t.text, o);
        } else {
            if (t.text.empty()) refuse("空の名前が指定されています");
            o.paths.push_back(t.text);
        }
    }
    if (o.paths.empty()) refuse("書庫の名前がありません");
    // The empty case was refused just above, so paths[0] exists for the message.
    if (o.paths.size() < command->minPaths) refuse(command->tooFew, o.paths[0]);
    // Indexing by the maximum names the first surplus word: with a limit of 1 and two paths, it is
    // paths[1].
    if (o.paths.size() > command->maxPaths)
        refuse("余分な名前があります", o.paths[command->maxPaths]);
    if (o.paths[0].back() == '/') refuse("書庫の名前がフォルダーになっています", o.paths[0]);
    // Standard input is read once and standard output written once: nothing
    // there to update, to go on from or to delete from.
    if (o.pipe && command->letters.find_first_of("usd") != std::string_view::npos)
        refuse("このコマンドは標準入出力の書庫には使えません", "--pipe");
    // Extraction and deletion take names in UTF-8 only, as yet.
    if (o.systemNames != lzh::NameForm::Utf8 &&
        command->letters.find_first_of("exds") != std::string_view::npos)
        refuse("このコマンドには --system-names= を使えません", std::string(kSystemNamesSwitch));
    // Runs after the count checks, so a destination given as a word counts towards the command's
    // path limits.
    takeDestination(o);
    return o;
}

}  // namespace archiver
