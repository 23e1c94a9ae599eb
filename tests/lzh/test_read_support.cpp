// test_read_support.cpp - the crafted-input builders of the reading-side tests.
#include "test_read_support.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "lzh/common/crc16.h"

namespace lzh_test {

// Sends the low `bits` bits of value, highest first, so put(5, 3) appends 1, 0, 1. Bits above that
// width are ignored, and `bits` must not exceed 32, the width of value. Bits short of a full byte
// wait in acc_, with n_ (0 to 7 between calls) counting them.
void BitWriter::put(uint32_t value, unsigned bits) {
    for (unsigned i = bits; i-- > 0;) {
        acc_ = acc_ << 1 | ((value >> i) & 1);
        if (++n_ == 8) {
            bytes_.push_back(static_cast<uint8_t>(acc_));
            acc_ = 0;
            n_ = 0;
        }
    }
}

// Length 9 becomes 111, 1, 1, 0. Length 7 still needs its closing zero, or a reader could not tell
// it from 8.
void BitWriter::putPtLength(unsigned len) {
    if (len < 7) {
        put(len, 3);
        return;
    }
    put(7, 3);
    for (unsigned i = 7; i < len; ++i) put(1, 1);
    put(0, 1);
}

// The padding goes through put(), which completes the byte and resets n_, so a second call returns
// the same bytes.
std::vector<uint8_t> BitWriter::finish() {
    if (n_ > 0) put(0, 8 - n_);
    return bytes_;
}

// Lengths {1, 2, 2} give codes 0, 10 and 11 in binary: after the one-bit code 0, code is 1 and
// shifts to 2 for the next length. The first code assigned is also 0, so only the length tells a
// used symbol from an unused one. Lengths above 16 get no code.
std::vector<uint32_t> canonicalCodes(const std::vector<uint8_t>& lengths) {
    std::vector<uint32_t> codes(lengths.size());
    uint32_t code = 0;
    for (unsigned len = 1; len <= 16; ++len) {
        for (size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] == len) codes[s] = code++;
        code <<= 1;
    }
    return codes;
}

// Grows v when the field ends past it, filling any gap with zeros, and never shrinks it. Bytes
// above the field width are dropped: 0x12345 in two bytes is stored as 45 23.
void putLe(std::vector<uint8_t>& v, size_t offset, uint64_t value, int bytes) {
    if (v.size() < offset + static_cast<size_t>(bytes))
        v.resize(offset + static_cast<size_t>(bytes));
    for (int i = 0; i < bytes; ++i)
        v[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

namespace {

void appendLe(std::vector<uint8_t>& v, uint64_t value, int bytes) {
    putLe(v, v.size(), value, bytes);
}

// "a/b" becomes a, FF, b, FF. The closing separator is added here, so dir should come without a
// trailing slash; an empty dir stays empty.
std::vector<uint8_t> dirBytes(const std::string& dir) {
    std::vector<uint8_t> d = bytesOf(dir);
    std::replace(d.begin(), d.end(), uint8_t{'/'}, uint8_t{0xFF});
    if (!d.empty()) d.push_back(0xFF);
    return d;
}

// Lays down the 21 bytes that start a header at every level. Bytes 0 and 1 stay zero for
// buildMember to fill, since their meaning depends on the level. The method must have at least
// five characters.
void fixedFields(std::vector<uint8_t>& h, const MemberPlan& m, uint64_t packed) {
    h.resize(21);
    std::copy(m.method.begin(), m.method.begin() + 5, h.begin() + 2);
    putLe(h, 7, packed, 4);
    putLe(h, 11, m.originalSize.value_or(static_cast<uint32_t>(m.data.size())), 4);
    putLe(h, 15, m.stamp, 4);
    h[19] = m.level == 0 ? m.attr : 0x20;
    h[20] = static_cast<uint8_t>(m.level);
}

// The default covers the bytes as stored, which fits uncompressed data; a plan holding a
// compressed stream has to give crc, and likewise originalSize, itself.
uint16_t dataCrc(const MemberPlan& m) {
    return m.crc.value_or(lzh::crc16(m.data.data(), m.data.size()));
}

// Extended headers with `sizeBytes`-wide size fields; the caller wrote the
// first size field. Returns the offset of the CRC bytes of ext 0x00, if any.
std::optional<size_t> appendExts(std::vector<uint8_t>& h, size_t firstSizeAt,
                                 const std::vector<ExtPlan>& exts, int sizeBytes) {
    std::optional<size_t> crcAt;
    size_t sizeAt = firstSizeAt;
    for (const ExtPlan& e : exts) {
        // The size counts the type byte, the data and the size field that follows, which belongs
        // to the next header. Two data bytes with two-byte sizes make 1 + 2 + 2 = 5.
        size_t s = 1 + e.data.size() + static_cast<size_t>(sizeBytes);
        putLe(h, sizeAt, s, sizeBytes);
        h.push_back(e.type);
        if (e.type == 0x00) crcAt = h.size();
        h.insert(h.end(), e.data.begin(), e.data.end());
        sizeAt = h.size();
        appendLe(h, 0, sizeBytes);
    }
    // A zero size ends the chain. With no extended headers it lands in the caller's first size
    // field.
    putLe(h, sizeAt, 0, sizeBytes);
    return crcAt;
}

std::vector<ExtPlan> standardExts(const MemberPlan& m, bool withName) {
    std::vector<ExtPlan> exts;
    // Two zero bytes hold the place of the CRC until fillHeaderCrc knows the finished header.
    if (m.headerCrc) exts.push_back({0x00, {0, 0}});
    if (withName) exts.push_back({0x01, bytesOf(m.name)});
    if (!m.dir.empty()) exts.push_back({0x02, dirBytes(m.dir)});
    exts.insert(exts.end(), m.ext.begin(), m.ext.end());
    return exts;
}

// Must run last, because the CRC covers the whole header, with its own two bytes counted as zero.
// An ext 0x00 supplied through m.ext is overwritten the same way.
void fillHeaderCrc(std::vector<uint8_t>& h, std::optional<size_t> at) {
    if (!at) return;
    h[*at] = h[*at + 1] = 0;
    uint16_t c = lzh::crc16(h.data(), h.size());
    putLe(h, *at, c, 2);
}

}  // namespace

std::vector<uint8_t> buildMember(const MemberPlan& m) {
    std::vector<uint8_t> h;
    switch (m.level) {
        case 0: {
            fixedFields(h, m, m.data.size());
            h.push_back(static_cast<uint8_t>(m.name.size()));
            h.insert(h.end(), m.name.begin(), m.name.end());
            appendLe(h, dataCrc(m), 2);
            // The size leaves out the first two bytes: a one-letter name gives 25 bytes and stores
            // 23. It has to fit one byte, which limits the name.
            h[0] = static_cast<uint8_t>(h.size() - 2);
            unsigned sum = 0;
            for (size_t i = 2; i < h.size(); ++i) sum += h[i];
            h[1] = static_cast<uint8_t>(sum);
            break;
        }
        case 1: {
            fixedFields(h, m, 0);
            h.push_back(static_cast<uint8_t>(m.name.size()));
            h.insert(h.end(), m.name.begin(), m.name.end());
            appendLe(h, dataCrc(m), 2);
            h.push_back(m.os);
            // The base header ends after the first size field, which is not written yet, hence the
            // 2.
            size_t base = h.size() + 2;
            appendLe(h, 0, 2);
            auto crcAt = appendExts(h, base - 2, standardExts(m, false), 2);
            // At level 1 the packed size also counts the extended headers. It lies in the bytes
            // summed below, so it must be set before the checksum.
            putLe(h, 7, m.data.size() + (h.size() - base), 4);
            h[0] = static_cast<uint8_t>(base - 2);
            unsigned sum = 0;
            for (size_t i = 2; i < base; ++i) sum += h[i];
            h[1] = static_cast<uint8_t>(sum);
            // The CRC bytes lie beyond base, so filling them leaves the checksum valid, while the
            // CRC itself covers the checksum.
            fillHeaderCrc(h, crcAt);
            break;
        }
        case 2: {
            fixedFields(h, m, m.data.size());
            appendLe(h, dataCrc(m), 2);
            h.push_back(m.os);
            appendLe(h, 0, 2);
            auto crcAt = appendExts(h, 24, standardExts(m, true), 2);
            // A total such as 0x100 would make the first byte 0, which reads as the end mark. One
            // extra byte, counted in both size and CRC, avoids that.
            if ((h.size() & 0xFF) == 0) h.push_back(0);
            putLe(h, 0, h.size(), 2);
            fillHeaderCrc(h, crcAt);
            break;
        }
        case 3: {
            fixedFields(h, m, m.data.size());
            // Level 3 starts with the width of its size fields, 4; the total header size sits at
            // offset 24 and the first extended size at 28.
            putLe(h, 0, 4, 2);
            appendLe(h, dataCrc(m), 2);
            h.push_back(m.os);
            appendLe(h, 0, 4);  // total, below
            appendLe(h, 0, 4);
            auto crcAt = appendExts(h, 28, standardExts(m, true), 4);
            putLe(h, 24, h.size(), 4);
            fillHeaderCrc(h, crcAt);
            break;
        }
        default:
            throw std::invalid_argument("level");
    }
    h.insert(h.end(), m.data.begin(), m.data.end());
    return h;
}

std::vector<uint8_t> buildArchive(const std::vector<MemberPlan>& members, bool endMark) {
    std::vector<uint8_t> out;
    for (const auto& m : members) {
        auto b = buildMember(m);
        out.insert(out.end(), b.begin(), b.end());
    }
    if (endMark) out.push_back(0);
    return out;
}

TempDir::TempDir() {
    // mkdtemp replaces the X's in place, so it needs a string it can write to.
    std::string tmpl = (std::filesystem::temp_directory_path() / "lzh-read-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // Tests may leave read-only folders behind; open them up before removing.
    std::error_code ec;
    // Each folder is opened up before the iterator advances into it. Links are skipped, as chmod
    // would follow them and change something outside the tree. Errors go to ec so that the
    // destructor does not throw.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    ::chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one check covers both.
    if (!f) throw std::runtime_error("write " + p.string());
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> readFileBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Folders are listed as well as files. The sort is needed because directory iteration has no fixed
// order.
std::vector<std::string> listTree(const std::filesystem::path& root) {
    std::vector<std::string> out;
    for (auto it = std::filesystem::recursive_directory_iterator(root);
         it != std::filesystem::recursive_directory_iterator(); ++it)
        out.push_back(std::filesystem::relative(it->path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace lzh_test
