// error_detail.cpp - the engine's faults and failed steps in the report's words.
#include "text/error_detail.h"

namespace text {
namespace {

using lzh::Fault;
using lzh::IoStep;

// "0x42": extended-header types are known by their hex numbers.
std::string hexByte(int64_t v) {
    // Upper-case digits match the types written out as fixed text in faultWords, such as 0x42.
    const char* digits = "0123456789ABCDEF";
    // Only the low eight bits are shown, always as two digits: 0x42 picks digits 4 and 2, and 5
    // gives "0x05". The masks also keep both indexes within 0 to 15 whatever the value is.
    return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

// Nothing inside the quotes is changed, and an empty string still shows as a pair of quotes, so
// the sentence round it keeps a visible place for the name.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The check that failed, with the facts it names.
std::string faultWords(const lzh::Error& e) {
    // Both strings are built before the switch because many cases share them. A case that uses
    // them prints e.level as it stands; only ExtShorterThanItsFields tests for a negative one.
    const std::string level = std::to_string(e.level);
    // Ends in the particle, so it must be followed directly by "ヘッダー": level 1 gives "レベル 1
    // のヘッダー...".
    const std::string atLevel = "レベル " + level + " の";
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a Fault that has no words here. The meaning of e.number and e.subject changes with the
    // fault, so each case has to match what was stored for that fault.
    switch (e.fault) {
        case Fault::None:
            return {};
        case Fault::NoHeaderAt:
            // The offset is part of this sentence, which is why errorDetail does not add its own
            // offset note for this fault. An absent offset reads as 0.
            return "書庫の " + std::to_string(e.headerOffset.value_or(0)) +
                   " バイト目に項目のヘッダーがありません";
        case Fault::UnknownLevel:
            return "知らないヘッダーレベル " + level + " です";
        case Fault::ShorterThanName:
            return atLevel + "ヘッダーが名前の長さより短くなっています";
        case Fault::HeaderChecksum:
            return atLevel + "ヘッダーのチェックサムが合いません";
        case Fault::ShorterThanFixedFields:
            return atLevel + "ヘッダーが固定の欄より短くなっています";
        case Fault::PaddingOverOneByte:
            return atLevel + "ヘッダーの末尾に詰め物が 2 バイト以上あります";
        case Fault::WordSizeNotFour:
            return atLevel + "ヘッダーのワードサイズが 4 ではありません";
        case Fault::HeaderOver1MiB:
            return atLevel + "ヘッダーが 1 MiB より大きくなっています";
        case Fault::ExtShorterThanItsFields:
            // A negative level has no sensible wording, so the prefix is dropped instead of
            // printing "レベル -1 の".
            return (e.level < 0 ? std::string() : atLevel) +
                   "拡張ヘッダーが大きさと種類の欄より短くなっています";
        case Fault::ExtOverPackedSize:
            return atLevel + "拡張ヘッダーの合計が、それを含む圧縮サイズの欄より大きくなっています";
        case Fault::Ext42PackedSizeDiffers:
            // The type is fixed text because this fault concerns one type only; ExtTooShortForType
            // takes its type from e.number instead.
            return "64 ビットの圧縮サイズ (拡張ヘッダー 0x42) "
                   "が基本ヘッダーの圧縮サイズと合いません";
        case Fault::ExtSizeFieldOutside:
            return "拡張ヘッダーの大きさの欄がヘッダーの外にあります";
        case Fault::ExtBeyondHeaderEnd:
            return "拡張ヘッダーがヘッダーの終わりを越えています";
        case Fault::ExtTooShortForType:
            // Here e.number is the extended header's type, not a count or a size.
            return "種類 " + hexByte(e.number) + " の拡張ヘッダーが短すぎます";
        case Fault::HeaderCrc:
            return "ヘッダーの CRC (拡張ヘッダー 0x00) が合いません";

        case Fault::HeaderCut:
            return "ヘッダーの途中で書庫が終わっています";
        case Fault::ArchiveEndsInData:
            // Here e.number is how many bytes are missing. With 120 the text gains a second
            // sentence, "データが 120 バイト足りません"; with 0 or less the shortfall is left out and the
            // first sentence stands alone.
            return "項目のデータの途中で書庫が終わっています" +
                   (e.number > 0 ? "。データが " + std::to_string(e.number) + " バイト足りません"
                                 : std::string());
        case Fault::MemberDataCut:
            return "項目のデータが途中で終わっています";
        case Fault::PackedDataRunsOut:
            return "圧縮データが項目の終わりより前で尽きています";
        case Fault::StoredDataRunsOut:
            return "格納されたデータが項目の終わりより前で尽きています";
        case Fault::SpillShorterThanWritten:
            return "一時データが書いた分より短くなっています";

        case Fault::CodeLengthOver16:
            return "ハフマン符号の長さが 16 を超えています";
        case Fault::CodeOversubscribed:
            return "ハフマン符号の長さの組が多すぎて符号になりません";
        case Fault::CodeIncomplete:
            return "ハフマン符号の長さの組が足りず符号に欠けがあります";
        case Fault::HuffmanTableTooLarge:
            return "ハフマン表が大きすぎます";
        case Fault::BlockWithoutSymbols:
            return "記号の数が 0 のブロックです";
        case Fault::LengthTableSingleCodeOutOfRange:
            return "符号長の表の単一の符号が範囲を超えています";
        case Fault::PositionTableSingleCodeOutOfRange:
            return "位置の表の単一の符号が範囲を超えています";
        case Fault::LiteralTableSingleCodeOutOfRange:
            return "文字と長さの表の単一の符号が範囲を超えています";
        case Fault::LengthTableCountOutOfRange:
            return "符号長の表の個数が範囲を超えています";
        case Fault::PositionTableCountOutOfRange:
            return "位置の表の個数が範囲を超えています";
        case Fault::LiteralTableCountOver510:
            // The limit is spelled out in the words, here and in the other faults that name one,
            // so a changed limit in the check needs a changed text as well.
            return "文字と長さの表の個数が 510 を超えています";
        case Fault::LiteralTableCountOver289:
            return "文字と長さの表の個数が 289 を超えています";
        case Fault::LengthTableCodeOver16:
            return "符号長の表で符号の長さが 16 を超えています";
        case Fault::PositionTableCodeOver16:
            return "位置の表で符号の長さが 16 を超えています";
        case Fault::LiteralCodeNotInLengthTable:
            return "文字と長さの表の中に符号長の表に当たらない符号があります";
        case Fault::LiteralZeroRunOverCount:
            return "文字と長さの表で長さ 0 の連続が個数を超えています";
        case Fault::LiteralCodeUnmatched:
            return "文字と長さの表に当たらない符号があります";
        case Fault::PositionOverWindow:
            return "位置の符号が辞書の大きさを超えています";
        case Fault::MatchOutsideWindow:
            return "一致の参照先が辞書の外を指しています";
        case Fault::MatchBeforeOutput:
            return "一致の参照先が出力の先頭より前を指しています";
        case Fault::MatchKindOverLengthKinds:
            return "一致の種類が長さの種類の範囲を超えています";
        case Fault::SymbolCodeEmpty:
            return "記号の符号が空です";
        case Fault::SymbolCodeOver32:
            return "記号の符号の長さが 32 を超えています";
        case Fault::PrefixTooManySymbols:
            return "前置符号の記号が多すぎます";
        case Fault::PrefixLengthOver32:
            return "前置符号の長さが 32 を超えています";
        case Fault::PrefixOversubscribed:
            return "前置符号の長さの組が多すぎて符号になりません";
        case Fault::BitsMatchNoSymbol:
            return "どの記号にも当たらないビット列です";

        case Fault::EmptyFile:
            return "空のファイルです";
        case Fault::NoLzhHeader:
            return "LZH のヘッダーが見つかりません";
        case Fault::MethodNotDecodable:
            // Here e.subject is the method's name; in the link and stored-name cases below it is a
            // target or a name.
            return "圧縮方式 " + e.subject + " には対応していません";
        case Fault::DecodedSizeDiffers:
            return "展開したサイズがヘッダーの記録と違います";
        case Fault::DecodedCrcDiffers:
            return "展開したデータの CRC-16 がヘッダーの記録と合いません";

        case Fault::EmptyName:
            return "空の名前です";
        case Fault::NulInName:
            return "名前に NUL 文字があります";
        case Fault::AbsoluteName:
            return "絶対パスです";
        case Fault::DotDotInName:
            return "パスに \"..\" があります";
        case Fault::DotInName:
            return "パスに \".\" があります";
        case Fault::LinkTargetOutside:
            return "リンク先 " + quoted(e.subject) + " が展開先の外を指しています";
        case Fault::ThroughSymlink:
            return "途中のシンボリックリンク " + quoted(e.subject) + " を通る名前です";

        case Fault::ClaimedByEarlierMember:
            return "書庫の中のほかの項目が同じ名前で先に展開されています";
        case Fault::FileExists:
            return "同じ名前のファイルがあるので残しました";
        case Fault::NameExists:
            return "同じ名前のものがあるので残しました";
        case Fault::SourceChanged:
            return "読み込み中に変更されました";
        case Fault::SourceReplaced:
            return "集めた後で別のものに置き換えられました";

        case Fault::NeedsLevel2For4GiB:
            return "4 GiB 以上のファイルにはレベル 2 のヘッダーが要ります";
        case Fault::NameOver221Bytes:
            return "221 バイトを超える名前にはレベル 1 か 2 のヘッダーが要ります";
        case Fault::NameChangesAtLevel:
            // Here e.subject is the name as it would read back from the archive, not the one that
            // was asked for, so that the difference can be seen.
            return atLevel + "ヘッダーではこの名前を保てません (読み戻すと " + quoted(e.subject) +
                   " になります)";
        case Fault::NameTooLongForLevel:
            return "名前が長すぎてレベル " + level + " のヘッダーに収まりません";
        case Fault::SizeTooLargeForLevel:
            return atLevel + "ヘッダーに収まらない大きさです";
        case Fault::StoredNameEmpty:
            // The stored-name cases open with the same words and give the cause after the colon.
            // Unlike EmptyName and AbsoluteName above, they also quote the name.
            return "名前 " + quoted(e.subject) + " は格納できません: 空の名前です";
        case Fault::StoredNameAbsolute:
            return "名前 " + quoted(e.subject) + " は格納できません: 絶対パスです";
        case Fault::StoredNameBadPart:
            return "名前 " + quoted(e.subject) +
                   " は格納できません: 空の部分か \".\" や \"..\" があります";
        case Fault::LinkWithoutTarget:
            return "名前 " + quoted(e.subject) + " は格納できません: リンク先のないリンクです";
        case Fault::BarInLinkName:
            // In CP932 the second byte of some two-byte characters is 0x7C, the same as "|": "ポ"
            // is 83 7C. A separator looked for by byte would be found inside such a character, so
            // the message names examples that do not look like a bar.
            return "名前 " + quoted(e.subject) +
                   " は格納できません: リンクの名前とそのフォルダーの名前には、「|」も、CP932 で"
                   "「|」と同じバイトを含む文字 (ポ、掛、－ など) も使えません (書庫では名前と"
                   "リンク先の区切りなので、読み戻すと別のリンクになります)";
        case Fault::ExtHeaderTooLong:
            return "拡張ヘッダーが長すぎます";
        case Fault::MethodNameNotFiveBytes:
            return "圧縮方式の名前は 5 バイトでなければなりません: " + e.subject;
        case Fault::LevelNotWritable:
            return "ヘッダーレベル " + level + " では書けません";
        case Fault::MethodNotEncodable:
            return "圧縮方式 " + e.subject + " では圧縮できません";
        case Fault::MethodNotInParts:
            return "圧縮方式 " + e.subject + " では前の部分に続けて圧縮できません";
        case Fault::CompressionLevelOutOfRange:
            // This is the compression level, carried in e.number; e.level is the header level and
            // plays no part here.
            return "圧縮レベル " + std::to_string(e.number) + " は 1 から 9 の範囲にありません";
        case Fault::UnknownMatchFinder:
            return "知らない一致探索の方式です";
        case Fault::NotRegularFile:
            return "普通のファイルではありません: " + e.subject;
        case Fault::SinkPositionBehind:
            return "書き込み位置が書いた量より前にあります";
        case Fault::OverwriteUnwritten:
            return "書いていないところは書き直せません";
        case Fault::TruncateUnwritten:
            return "書いていないところへは戻れません";
        case Fault::SpillIsFile:
            return "ファイルを指すバッファーには書き込めません";
        case Fault::BitsOverBytes:
            return "ビット数が渡されたバイトを超えています";
        case Fault::CompressedNotSmaller:
            return "圧縮したデータが元より小さくなりません";
        case Fault::NoSuchPart:
            return "その番号の部分はありません";
        case Fault::MorePartsThanMember:
            return "項目が持つより多くの部分が渡されました";
        case Fault::NotInParts:
            return "分けて圧縮する項目ではありません";
        case Fault::MemberFinished:
            return "項目は既に書き終えています";
        case Fault::FinishedBeforeLastPart:
            return "最後の部分より前に項目を終えようとしました";
        case Fault::ArchiveFinished:
            return "書庫は既に書き終えています";
        case Fault::ArchiveNotFinished:
            return "書庫をまだ書き終えていません";
        case Fault::CannotStreamInto:
            return "この書庫には項目を流し込めません";
        case Fault::DataMissingOrWrongSize:
            return "項目のデータがないか、大きさが違います";
        case Fault::NotStreamed:
            return "流し込んでいない項目です";
        case Fault::StreamInProgress:
            return "流し込み中の項目があります";
    }
    // Reached only by a value without a case above. The function must still return a string, and
    // an empty one means there are no words for the fault.
    return {};
}

// The failed step as the report says it, before "に失敗しました"; none for
// the steps the report gives by their number alone.
const char* stepWords(IoStep step) {
    // Each phrase is a noun, so that ioDetail can put "に失敗しました" straight after it. The pointers
    // are to string literals, so the caller has nothing to free.
    switch (step) {
        case IoStep::Open:
        // A failed duplication reads the same as a failed open; the words alone do not tell the
        // two apart.
        case IoStep::Dup:
            return "ファイルのオープン";
        case IoStep::OpenDestination:
            return "展開先のオープン";
        case IoStep::OpenFolder:
            return "フォルダーのオープン";
        case IoStep::Stat:
            return "ファイルの情報の読み取り";
        case IoStep::Read:
            return "読み込み";
        case IoStep::ReadFolder:
            return "フォルダーの読み込み";
        case IoStep::ReadLink:
            return "リンク先の読み取り";
        case IoStep::ReadTemp:
            return "一時データの読み込み";
        case IoStep::Write:
            return "書き込み";
        case IoStep::WriteTemp:
            return "一時データの書き込み";
        case IoStep::Seek:
            return "読み書きする位置の移動";
        case IoStep::Truncate:
            return "ファイルのサイズの設定";
        case IoStep::Create:
        case IoStep::CreateUnnamed:
            return "ファイルの作成";
        case IoStep::CreateTemp:
            return "一時ファイルの作成";
        case IoStep::Mkdir:
            return "フォルダーの作成";
        case IoStep::Symlink:
            return "シンボリックリンクの作成";
        case IoStep::Close:
            // A close can be the first call to report that earlier writes failed, so the words
            // speak of finishing the writing and not of closing.
            return "書き込みの仕上げ";
        case IoStep::Fsync:
            return "ディスクへの書き出し";
        case IoStep::Chmod:
            return "モードの設定";
        case IoStep::Chown:
            return "グループの設定";
        case IoStep::Rename:
            return "名前の付け替え";
        case IoStep::SetTime:
            return "日時の設定";
        // For these steps ioDetail leaves out the path together with the words, so an error number
        // of 28 gives just "エラー番号 28".
        case IoStep::None:
        case IoStep::SinkSeek:
        case IoStep::SinkTruncate:
        case IoStep::Place:
        case IoStep::Allocate:
            return nullptr;
    }
    // A value without a case is treated like the steps above that have no words.
    return nullptr;
}

// "フォルダーの作成に失敗しました: sub (エラー番号 13)": the step, the path
// and the number, since the message already says what the error means.
std::string ioDetail(const lzh::Error& e) {
    // A fault takes precedence: the step, the path and the error number are then not shown. No
    // header offset is added either, since errorDetail returns this text as it is.
    if (e.fault != Fault::None) return faultWords(e);  // no system call failed
    std::string detail;
    // The null test has to come before the std::string is built, because constructing one from a
    // null pointer is undefined. The path is added inside this block, so it never appears without
    // a step in front of it.
    if (const char* words = stepWords(e.step)) {
        detail = std::string(words) + "に失敗しました";
        // An unnamed file has no name to show; the report says "file" for it.
        const std::string path = e.step == IoStep::CreateUnnamed ? "file" : e.subject;
        // An empty path leaves out the colon too, so the text ends at "に失敗しました".
        if (!path.empty()) detail += ": " + path;
    }
    // Zero means there is no system error number to show. The detail may still be empty here, when
    // the step has no words either.
    if (e.sysErrno == 0) return detail;
    std::string number = "エラー番号 " + std::to_string(e.sysErrno);
    // The brackets are used only when there is something before them. A failed Read of "a.lzh"
    // with number 5 gives "読み込みに失敗しました: a.lzh (エラー番号 5)".
    return detail.empty() ? number : detail + " (" + number + ")";
}

}  // namespace

// The kind picks the source of the words: ioDetail for Io, nothing for Cancelled, and faultWords
// with the header's offset for the rest. The offset is therefore never added to an Io error, even
// one that carries a fault.
std::string errorDetail(const lzh::Error& e) {
    switch (e.kind) {
        case lzh::ErrorKind::Io:
            return ioDetail(e);
        case lzh::ErrorKind::Cancelled:
            return {};  // "中止しました" says it all
        // The remaining kinds, and one added later, are described by their fault.
        default:
            break;
    }
    // With HeaderCut and an offset of 120 the result is "ヘッダーの途中で書庫が終わっています (書庫の 120 バイト目のヘッダー)".
    // The test below asks whether an offset is present, not whether it is nonzero, so a header at
    // the very start of the archive is shown as 0.
    std::string detail = faultWords(e);
    // The header's offset is what one needs to look at it in a hex viewer.
    if (e.headerOffset && e.fault != Fault::NoHeaderAt)
        detail += " (書庫の " + std::to_string(*e.headerOffset) + " バイト目のヘッダー)";
    return detail;
}

}  // namespace text
