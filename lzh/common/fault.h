// fault.h - what exactly went wrong, finer than the error's kind.
//
// The engine names the check that failed (a Fault) or the system call that did
// (an IoStep) and leaves the wording to text/ (error_detail.cpp), which says
// each in the report's 詳細 line with the facts the Error carries beside it:
// the header level, the archive offset, the name or method concerned.
#pragma once

#include <cstdint>

namespace lzh {

enum class Fault : uint8_t {
    None,  // nothing finer to say than the kind

    // BadHeader. A check of one header level carries it in Error::level.
    NoHeaderAt,    // no header where one must start (Error::headerOffset)
    UnknownLevel,  // a level byte other than 0-3 (Error::level)
    ShorterThanName,
    HeaderChecksum,
    ShorterThanFixedFields,
    PaddingOverOneByte,
    WordSizeNotFour,
    HeaderOver1MiB,
    ExtShorterThanItsFields,  // shorter than its own size and type fields
    ExtOverPackedSize,        // level 1: the chain outgrows the size field counting it
    Ext42PackedSizeDiffers,   // 0x42's 64-bit packed size against the base header's
    ExtSizeFieldOutside,
    ExtBeyondHeaderEnd,
    ExtTooShortForType,  // Error::number: the type
    HeaderCrc,           // extended header 0x00's CRC

    // Truncated
    HeaderCut,
    ArchiveEndsInData,
    MemberDataCut,
    PackedDataRunsOut,
    StoredDataRunsOut,
    SpillShorterThanWritten,

    // CorruptData: Huffman codes, the three tables of an -lh4-..-lh7- block,
    // matches, the -pm2- symbol code, the small prefix codes of -lh1- and -pm1-
    CodeLengthOver16,
    CodeOversubscribed,
    CodeIncomplete,
    HuffmanTableTooLarge,
    BlockWithoutSymbols,
    LengthTableSingleCodeOutOfRange,
    PositionTableSingleCodeOutOfRange,
    LiteralTableSingleCodeOutOfRange,
    LengthTableCountOutOfRange,
    PositionTableCountOutOfRange,
    LiteralTableCountOver510,
    LiteralTableCountOver289,  // LHark's -lh7- (-lk7-)
    LengthTableCodeOver16,
    PositionTableCodeOver16,
    LiteralCodeNotInLengthTable,
    LiteralZeroRunOverCount,
    LiteralCodeUnmatched,
    PositionOverWindow,
    MatchOutsideWindow,
    MatchBeforeOutput,
    MatchKindOverLengthKinds,
    SymbolCodeEmpty,
    SymbolCodeOver32,
    PrefixTooManySymbols,
    PrefixLengthOver32,
    PrefixOversubscribed,
    BitsMatchNoSymbol,

    // NotAnArchive
    EmptyFile,
    NoLzhHeader,

    // UnsupportedMethod, SizeMismatch, CrcMismatch
    MethodNotDecodable,  // Error::subject: the method
    DecodedSizeDiffers,
    DecodedCrcDiffers,

    // RefusedPath
    EmptyName,
    NulInName,
    AbsoluteName,
    DotDotInName,
    DotInName,
    LinkTargetOutside,  // Error::subject: the target
    ThroughSymlink,     // Error::subject: the link met on the way

    // Exists
    ClaimedByEarlierMember,
    FileExists,
    NameExists,  // something of that name, where a link was to go

    // Io that no system call reported
    SourceChanged,   // a file changed while it was read
    SourceReplaced,  // a file collected to be stored is another thing when opened

    // InvalidArgument: what the format or the engine cannot do as asked
    NeedsLevel2For4GiB,
    NameOver221Bytes,
    NameChangesAtLevel,  // Error::subject: the name as it would read back
    NameTooLongForLevel,
    SizeTooLargeForLevel,
    StoredNameEmpty,  // the Stored* four: Error::subject is the name
    StoredNameAbsolute,
    StoredNameBadPart,  // an empty part, "." or ".."
    LinkWithoutTarget,
    BarInLinkName,  // "|", or a CP932 byte 0x7C, in a link's name or folders
    ExtHeaderTooLong,
    MethodNameNotFiveBytes,      // Error::subject: the method
    LevelNotWritable,            // Error::level: the one asked for
    MethodNotEncodable,          // Error::subject: the method
    MethodNotInParts,            // Error::subject: the method
    CompressionLevelOutOfRange,  // Error::number: the one asked for
    UnknownMatchFinder,
    NotRegularFile,  // Error::subject: the path
    SinkPositionBehind,
    OverwriteUnwritten,
    TruncateUnwritten,
    SpillIsFile,
    BitsOverBytes,
    CompressedNotSmaller,
    NoSuchPart,
    MorePartsThanMember,
    NotInParts,
    MemberFinished,
    FinishedBeforeLastPart,
    ArchiveFinished,
    ArchiveNotFinished,
    CannotStreamInto,
    DataMissingOrWrongSize,
    NotStreamed,
    StreamInProgress,
};

// The system call, or the step made of several, that failed (ErrorKind::Io).
enum class IoStep : uint8_t {
    None,
    Open,
    OpenDestination,
    OpenFolder,
    Dup,
    Stat,
    Read,
    ReadFolder,
    ReadLink,
    ReadTemp,
    Write,
    WriteTemp,
    Seek,
    SinkSeek,  // finding or setting a file sink's place
    Truncate,
    SinkTruncate,
    Create,
    CreateUnnamed,
    CreateTemp,
    Mkdir,
    Symlink,
    Place,  // naming a finished file
    Close,
    Fsync,
    Chmod,
    Chown,
    Rename,
    Allocate,
    SetTime,  // dating a finished file
};

}  // namespace lzh
