// outcome_text.cpp - the words for an entry that did not come out.
#include "text/outcome_text.h"

#include "text/error_text.h"
#include "text/mask_name.h"

namespace text {

// The path comes from the archive, so it is masked once here and only the masked form is used
// below.
std::string outcomeLine(const lzh::EntryResult& entry) {
    const std::string name = maskName(entry.path);
    switch (entry.outcome) {
        case lzh::EntryOutcome::Extracted:
            return {};
        case lzh::EntryOutcome::KeptExisting:
            // An entry can be kept back for two reasons, and the flag separates a clash inside the
            // archive from something already at the destination.
            return entry.sameNameAsAnother
                       ? "書庫の中のほかのものと同じ名前になるので展開しませんでした: " + name
                       : "既にあるので上書きせずに残しました: " + name;
        case lzh::EntryOutcome::Refused:
            return "展開先の外を指す名前なので展開しませんでした: " + name;
        case lzh::EntryOutcome::Unsupported:
            // Tested before the method, since for a link the method is not the reason.
            if (entry.type == lzh::EntryType::Symlink)  // where links are not made (Windows)
                return "リンクは作らないので展開しませんでした: " + name;
            return "対応していない圧縮方式 (" + maskName(entry.method) + ") です: " + name;
        case lzh::EntryOutcome::Failed:
            // The error may be absent, so it is tested before it is read.
            return (entry.error ? describeError(*entry.error) : std::string("失敗しました")) +
                   ": " + name;
    }
    return {};
}

}  // namespace text
