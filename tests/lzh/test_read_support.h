// test_read_support.h - builders for the reading-side tests: a bit writer for
// crafted compressed streams, a member-header writer for every level (with the
// checksum and CRC filled in, so a test breaks exactly one thing), and a
// temporary folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lzh_test {

// MSB-first bits, as the LZH streams store them.
class BitWriter {
  public:
    void put(uint32_t value, unsigned bits);
    // A T/P-table code length: 3 bits, or 7 and up as "111" + (len - 7) ones + a zero.
    void putPtLength(unsigned len);
    std::vector<uint8_t> finish();  // pads the last byte with zeros

  private:
    std::vector<uint8_t> bytes_;
    uint32_t acc_ = 0;
    unsigned n_ = 0;
};

// The code of each symbol for these lengths, assigned canonically as the
// format does (shorter codes first, then by symbol); 0 for unused symbols.
std::vector<uint32_t> canonicalCodes(const std::vector<uint8_t>& lengths);

struct ExtPlan {
    uint8_t type;
    std::vector<uint8_t> data;
};

struct MemberPlan {
    int level = 2;
    std::string method = "-lh0-";
    std::vector<uint8_t> data;             // member data as stored
    std::optional<uint32_t> originalSize;  // default: data.size()
    std::optional<uint16_t> crc;           // default: CRC of data
    std::string name;                      // level 0: the whole path as stored
    std::string dir;                       // level 1-3: '/'-separated, stored with 0xFF
    uint32_t stamp = 0x3C210000;           // level 0/1: DOS 2010-01-01 00:00; level 2/3: Unix
    uint8_t attr = 0x20;                   // level 0 attribute byte
    uint8_t os = 'U';
    std::vector<ExtPlan> ext;  // further extended headers
    bool headerCrc = true;     // write ext 0x00 (levels 1-3)
};

std::vector<uint8_t> buildMember(const MemberPlan& m);
std::vector<uint8_t> buildArchive(const std::vector<MemberPlan>& members, bool endMark = true);
std::vector<uint8_t> bytesOf(const std::string& s);
// Stores an (unsigned) value little-endian into v at offset.
void putLe(std::vector<uint8_t>& v, size_t offset, uint64_t value, int bytes);

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFileBytes(const std::filesystem::path& p);
// Every path below `root`, relative, sorted ("a", "a/b.txt", ...).
std::vector<std::string> listTree(const std::filesystem::path& root);

}  // namespace lzh_test
