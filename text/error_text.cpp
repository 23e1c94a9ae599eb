// error_text.cpp - engine errors in the report's words.
#include "text/error_text.h"

#include <cerrno>

namespace text {

// Maps the number to a sentence that names no file, so that a caller can add one. Numbers that
// call for the same answer from the user share a sentence; errorDetail still shows the number when
// they need telling apart.
std::string errnoWords(int err) {
    switch (err) {
        case ENOENT:
            return "見つかりません";
        case ENOSPC:
            return "ディスクの空きが足りません";
#ifdef EDQUOT  // not a Windows error number
        // The guard keeps the file compiling where errno.h does not define the name; there the
        // number would go to the default case.
        case EDQUOT:
            return "使える容量の上限 (クォータ) を超えました";
#endif
        case EFBIG:
            return "ファイルが大きすぎて書き込めません";
        // On Linux these are 13 and 1, which only the detail line distinguishes.
        case EACCES:
        case EPERM:
            return "アクセスが許可されていません";
        case EROFS:
            return "読み取り専用の場所です";
        case EISDIR:
            return "フォルダーです";
        case ENOTDIR:
            return "途中にフォルダーでないものがあります";
        case ENAMETOOLONG:
            return "名前が長すぎてファイルシステムに置けません";
        case ELOOP:
            return "シンボリックリンクをたどりきれません";
        case EEXIST:
            return "同じ名前のものが既にあります";
        case ENOTEMPTY:
            return "フォルダーが空ではありません";
        case EXDEV:
            return "別のファイルシステムへは移せません";
        case EBUSY:
        case ETXTBSY:
            return "使用中です";
        case EMFILE:
        case ENFILE:
            return "開いているファイルが多すぎます";
        case ENOMEM:
            return "メモリーが足りません";
        case EIO:
            return "装置の読み書きでエラーが起きました";
        case ENXIO:
        case ENODEV:
            return "装置がありません";
#ifdef ESTALE  // not a Windows error number
        case ESTALE:
            return "ネットワーク上のファイルが使えなくなりました";
#endif
        case EINVAL:
            return "この場所では扱えない操作です";
        default:
            // The number is kept in the text, as nothing else here identifies the error: 32 gives
            // "読み書きに失敗しました (エラー番号 32)".
            return "読み書きに失敗しました (エラー番号 " + std::to_string(err) + ")";
    }
}

// Goes by the kind alone, with the error number added for Io. The fault, the header level and the
// offset are left to errorDetail, so one sentence here can cover many faults.
std::string describeError(const lzh::Error& e) {
    switch (e.kind) {
        case lzh::ErrorKind::BadHeader:
            return "書庫のヘッダーが壊れています";
        case lzh::ErrorKind::Truncated:
            return "書庫が途中で切れています";
        case lzh::ErrorKind::CrcMismatch:
            return "CRC が合いません (データが壊れています)";
        case lzh::ErrorKind::SizeMismatch:
            return "展開したサイズが記録と合いません";
        case lzh::ErrorKind::CorruptData:
            return "圧縮データが壊れています";
        case lzh::ErrorKind::UnsupportedMethod:
            return "対応していない圧縮方式です";
        case lzh::ErrorKind::RefusedPath:
            return "展開先の外を指す名前なので展開しません";
        case lzh::ErrorKind::Exists:
            return "同じ名前のファイルがあるので上書きせずに残しました";
        case lzh::ErrorKind::NotAnArchive:
            return "LZH 書庫ではありません";
        case lzh::ErrorKind::Io:
            // Zero is caught first because errnoWords would send it to its default case and show a
            // meaningless "エラー番号 0".
            return e.sysErrno == 0 ? "読み書きに失敗しました" : errnoWords(e.sysErrno);
        case lzh::ErrorKind::Cancelled:
            return "中止しました";
        case lzh::ErrorKind::InvalidArgument:
            return "指定の形式 (ヘッダーレベルなど) では扱えません";
    }
    // Reached only by a value that has no case above.
    return "内部エラー";
}

}  // namespace text
