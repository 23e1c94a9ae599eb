// ext_header.cpp - the extended-header walk and one parser per known type.
#include "lzh/format/ext_header.h"

#include <algorithm>

#include "lzh/common/crc16.h"
#include "lzh/format/little_endian.h"

namespace lzh {
namespace {

// The view leaves out the type byte and the closing size field. It borrows the caller's header
// buffer, so parsers copy whatever must outlive the walk.
struct ExtContext {
    std::span<const uint8_t> data;
    size_t offset;  // of data[0] within the header
};

using ExtParser = void (*)(const ExtContext&, ExtFields&);

// Keeps the position as well as the value, since verifyHeaderCrc() has to put zeros in place of
// these two bytes.
void parseHeaderCrc(const ExtContext& c, ExtFields& f) {
    f.headerCrcOffset = c.offset;
    f.headerCrc = static_cast<uint16_t>(le16(c.data.data()));
}
void parseName(const ExtContext& c, ExtFields& f) {
    f.name = std::string(c.data.begin(), c.data.end());
}
void parseDir(const ExtContext& c, ExtFields& f) {
    std::string d(c.data.begin(), c.data.end());
    // Converting before trimming lets one loop strip the closing separator: a, 0xFF, b, 0xFF
    // becomes "a/b/" and then "a/b".
    std::replace(d.begin(), d.end(), '\xFF', '/');
    while (!d.empty() && d.back() == '/') d.pop_back();  // the closing 0xFF (Amiga LhA omits it)
    f.dir = std::move(d);
}
void parseUtf16Name(const ExtContext& c, ExtFields& f) {
    f.utf16Name = std::vector<uint8_t>(c.data.begin(), c.data.end());
}
void parseUtf16Dir(const ExtContext& c, ExtFields& f) {
    std::vector<uint8_t> d(c.data.begin(), c.data.end());
    // Drops closing 0xFFFF units two bytes at a time, so a lone 0xFF stays. Separators between
    // components remain 0xFFFF here, unlike in parseDir().
    while (d.size() >= 2 && d[d.size() - 1] == 0xFF && d[d.size() - 2] == 0xFF)
        d.resize(d.size() - 2);
    f.utf16Dir = std::move(d);
}
void parseDosAttributes(const ExtContext& c, ExtFields& f) { f.dosAttributes = c.data[0]; }
void parseWindowsTimes(const ExtContext& c, ExtFields& f) {
    f.windowsMtime = le64(c.data.data() + 8);  // creation, last write, last access
}
void parseSizes64(const ExtContext& c, ExtFields& f) {
    f.packedSize64 = le64(c.data.data());
    f.originalSize64 = le64(c.data.data() + 8);
}
void parseUnixMode(const ExtContext& c, ExtFields& f) { f.unixMode = le16(c.data.data()); }
void parseUnixIds(const ExtContext& c, ExtFields& f) {
    f.gid = le16(c.data.data());
    f.uid = le16(c.data.data() + 2);
}
void parseUnixMtime(const ExtContext& c, ExtFields& f) { f.unixMtime = le32(c.data.data()); }
void parseOs2Attributes(const ExtContext& c, ExtFields& f) {
    // u16 DOS attr, u16 mode, u16 gid, u16 uid, u32 ctime, u32 atime
    f.unixMode = le16(c.data.data() + 2);
    f.gid = le16(c.data.data() + 4);
    f.uid = le16(c.data.data() + 6);
}
void parseNewAttributes(const ExtContext& c, ExtFields& f) {
    // u32 mode, u32 gid, u32 uid, u32 ctime, u32 atime
    f.unixMode = le32(c.data.data());
    f.gid = le32(c.data.data() + 4);
    f.uid = le32(c.data.data() + 8);
}

struct ExtRow {
    uint8_t type;
    size_t minData;
    ExtParser parse;
};

// The parsers read fixed offsets without checking, so each minimum must cover the last byte its
// parser touches. 0x50, 0x7F and 0xFF all set unixMode; the one latest in the chain wins.
constexpr ExtRow kExtTable[] = {
    {0x00, 2, parseHeaderCrc},      {0x01, 0, parseName},          {0x02, 0, parseDir},
    {0x40, 2, parseDosAttributes},  {0x41, 24, parseWindowsTimes}, {0x42, 16, parseSizes64},
    {0x44, 0, parseUtf16Name},      {0x45, 0, parseUtf16Dir},      {0x50, 2, parseUnixMode},
    {0x51, 4, parseUnixIds},        {0x54, 4, parseUnixMtime},     {0x7F, 16, parseOs2Attributes},
    {0xFF, 20, parseNewAttributes},
};

}  // namespace

// A failed walk can leave `out` partly filled, so a caller that retries has to clear it first.
Status walkExtHeaders(std::span<const uint8_t> header, size_t firstSizeAt, unsigned sizeBytes,
                      ExtFields& out, size_t* chainEnd) {
    size_t pos = firstSizeAt;
    for (;;) {
        if (pos + sizeBytes > header.size()) return badHeader(Fault::ExtSizeFieldOutside);
        uint64_t size = sizeBytes == 2 ? le16(header.data() + pos) : le32(header.data() + pos);
        size_t start = pos + sizeBytes;
        if (size == 0) {
            *chainEnd = start;
            return {};
        }
        // A size counts the type byte, the data and the next size field: with 2-byte fields, 5
        // means 2 data bytes and 3 is the smallest accepted.
        if (size < 1 + sizeBytes) return badHeader(Fault::ExtShorterThanItsFields);
        // The subtraction cannot wrap, because the first check in the loop ensures start <=
        // header.size(); start + size could wrap with a 32-bit size_t.
        if (size > header.size() - start) return badHeader(Fault::ExtBeyondHeaderEnd);
        uint8_t type = header[start];
        size_t dataLen = static_cast<size_t>(size) - 1 - sizeBytes;
        ExtContext ctx{header.subspan(start + 1, dataLen), start + 1};
        for (const auto& row : kExtTable) {
            if (row.type != type) continue;
            if (dataLen < row.minData) {
                Error e = badHeader(Fault::ExtTooShortForType);
                e.number = type;
                return e;
            }
            row.parse(ctx, out);
            break;
        }
        // Lands on the size field that closes this header, start + 3 for a size of 5 with 2-byte
        // fields. It is at least start + 1, so the loop always advances.
        pos = start + static_cast<size_t>(size) - sizeBytes;
    }
}

Status verifyHeaderCrc(std::span<const uint8_t> header, const ExtFields& ext) {
    if (!ext.headerCrcOffset) return {};
    size_t at = *ext.headerCrcOffset;
    // Summing in three pieces leaves the buffer untouched. The offset is in range as long as
    // `header` is the buffer that was walked.
    Crc16 crc;
    crc.update(header.data(), at);
    const uint8_t zero[2] = {0, 0};
    crc.update(zero, 2);
    crc.update(header.data() + at + 2, header.size() - at - 2);
    if (crc.value() != ext.headerCrc) return badHeader(Fault::HeaderCrc);
    return {};
}

}  // namespace lzh
