// pm1_decoder.cpp - -pm1-: a stream of commands, each a match, or a run of
// literals that (unless it has the longest length) is followed by a match.
//
// A literal is its rank in the recency list (pm_recent_bytes.h), sent as one
// of six classes and raw bits; the code of the classes is one of 32 fixed
// trees, chosen by the stream's first five bits. A match's kind and distance
// width grow with the output, so early matches never pay for distances that
// cannot exist yet; a distance beyond the output so far is CorruptData.
#include "lzh/decode/pm1_decoder.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "lzh/decode/flat_decode.h"
#include "lzh/decode/pm_recent_bytes.h"

namespace lzh {
namespace {

constexpr size_t kWindow = 16384;
constexpr uint32_t kLongestRun = 216;  // a run this long is not followed by a match

// A class's values are `base` plus `bits` raw bits.
struct Span {
    uint16_t base;
    uint8_t bits;
};

constexpr std::array<Span, 6> kRankSpans{{{0, 4}, {16, 4}, {32, 5}, {64, 6}, {128, 6}, {192, 6}}};

// The trees of the rank classes a-f, written as nested pairs (0 branch first).
// Entry 17 names d and e twice and never c's sibling: that is how PMarc has it.
// Entry 31 has no tree: every literal is of class a.
constexpr std::array<std::string_view, 32> kRankTrees{
    "((((ab)c)d)(ef))",
    "(((ab)(cf))(de))",
    "(((ab)c)(d(ef)))",
    "((a(bc))(d(ef)))",
    "((a(bd))(c(ef)))",
    "((a(b(ef)))(cd))",
    "((ab)((cd)(ef)))",
    "((ab)((c(ef))d))",
    "((ab)(c(d(ef))))",
    "(a(((bf)c)(de)))",
    "(a(((b(ef))c)d))",
    "(a(((bc)d)(ef)))",
    "(a((b(cf))(de)))",
    "(a((bc)(d(ef))))",
    "(a((b(d(ef)))c))",
    "(a(b((cd)(ef))))",
    "(a(b(c(d(ef)))))",
    "(((de)c)(de))",
    "((a(be))(cd))",
    "((ab)(c(de)))",
    "(a(((be)c)d))",
    "(a((bc)(de)))",
    "(a((b(de))c))",
    "(a(b(c(de))))",
    "(((ab)c)d)",
    "((a(bd))c)",
    "((ab)(cd))",
    "(a((bd)c))",
    "(a(b(cd)))",
    "(a(bc))",
    "(ab)",
    "a",
};

// One of kRankTrees as nodes; a child of kLeaf | c is the leaf of class c.
class RankTree {
  public:
    explicit RankTree(std::string_view text) {
        size_t at = 0;
        root_ = parse(text, at);
    }

    unsigned decode(BitReader& br) const {
        uint8_t n = root_;
        while (!(n & kLeaf)) n = nodes_[n][br.read(1)];
        return n & ~kLeaf;
    }

  private:
    static constexpr uint8_t kLeaf = 0x80;

    // The texts are ours and well formed; the recursion is at most five deep.
    uint8_t parse(std::string_view text, size_t& at) {
        char c = text[at++];
        if (c != '(') return static_cast<uint8_t>(kLeaf | (c - 'a'));
        uint8_t self = used_++;
        uint8_t zero = parse(text, at);
        uint8_t one = parse(text, at);
        ++at;  // ')'
        nodes_[self] = {zero, one};
        return self;
    }

    std::array<std::array<uint8_t, 2>, 8> nodes_{};
    uint8_t used_ = 0;
    uint8_t root_ = 0;
};

// Kinds 0 and 1 copy two bytes; the others send a length. Kinds 3-5 start
// with an 8-bit distance field that widens, up to `maxBits`, as soon as the
// output is longer than the field could reach.
struct MatchKind {
    uint16_t base;
    uint8_t maxBits;
    bool widens;
};
constexpr std::array<MatchKind, 6> kMatchKinds{{{0, 6, false},
                                                {64, 8, false},
                                                {0, 6, false},
                                                {64, 9, true},
                                                {576, 11, true},
                                                {2624, 13, true}}};
constexpr unsigned kNarrowestWidth = 8;

class Pm1Codec {
  public:
    Expected<FlatItem> next(BitReader& br, uint64_t produced) {
        if (!tree_) tree_.emplace(kRankTrees[br.read(5)]);
        if (literalsLeft_ > 0) {
            --literalsLeft_;
            return literal(br);
        }
        if (matchAfterRun_) {
            matchAfterRun_ = false;
            return match(br, produced);
        }
        if (br.read(1) == 0) return match(br, produced);
        const uint32_t run = runLength(br);
        literalsLeft_ = run - 1;
        matchAfterRun_ = run != kLongestRun;
        return literal(br);
    }

    void emitted(const uint8_t* p, size_t n) { recent_.use(p, n); }

  private:
    FlatItem literal(BitReader& br) {
        const Span& s = kRankSpans[tree_->decode(br)];
        return literalItem(recent_.atRank(static_cast<uint8_t>(s.base + br.read(s.bits))));
    }

    // 1-216, shorter runs in fewer bits.
    static uint32_t runLength(BitReader& br) {
        if (uint32_t v = br.read(2); v < 3) return v + 1;
        if (uint32_t v = br.read(3); v < 7) return v + 4;
        uint32_t v = br.read(4);
        if (v < 14) return v + 11;
        return v == 14 ? br.read(6) + 25 : br.read(7) + 89;
    }

    // 3-244 for match kinds 2-5.
    static uint32_t matchLength(BitReader& br) {
        if (uint32_t v = br.read(2); v < 3) return v + 3;
        uint32_t v = br.read(3);
        if (v < 5) return v + 6;
        if (v == 5) return br.read(2) + 11;
        if (v == 6) return br.read(3) + 15;
        v = br.read(6);
        if (v < 62) return v + 23;
        return v == 62 ? br.read(5) + 85 : br.read(7) + 117;
    }

    // A bit is only sent once the output is long enough for its other branch
    // to name a distance that exists; until then it is taken as `early`.
    static unsigned bitFrom(BitReader& br, uint64_t produced, uint64_t from, unsigned early) {
        return produced >= from ? br.read(1) : early;
    }

    static unsigned matchKind(BitReader& br, uint64_t produced) {
        if (br.read(1) == 0) {
            if (bitFrom(br, produced, 576, 0)) return 4;
            return bitFrom(br, produced, 64, 0);
        }
        if (bitFrom(br, produced, 64, 1) == 0) return 3;
        return bitFrom(br, produced, 2624, 1) ? 2 : 5;
    }

    Expected<FlatItem> match(BitReader& br, uint64_t produced) {
        const unsigned kind = matchKind(br, produced);
        const uint32_t len = kind < 2 ? 2 : matchLength(br);
        const MatchKind& k = kMatchKinds[kind];
        unsigned bits = k.maxBits;
        if (k.widens) {
            bits = kNarrowestWidth;
            while (bits < k.maxBits && produced >= k.base + (uint64_t{1} << bits)) ++bits;
        }
        const uint64_t offset = k.base + br.read(bits);
        if (offset >= produced) return corrupt(Fault::MatchBeforeOutput);
        return matchItem(len, static_cast<size_t>(offset) + 1);
    }

    std::optional<RankTree> tree_;
    RecentBytes recent_;
    uint32_t literalsLeft_ = 0;
    bool matchAfterRun_ = false;
};

}  // namespace

Status decodePm1(ByteSource& in, uint64_t originalSize, ByteSink& out, const ProgressFn& progress) {
    BitReader br(in);
    OutputWindow win(kWindow, 0, out);
    auto codec = std::make_unique<Pm1Codec>();
    return decodeFlatItems(br, win, originalSize, progress, *codec);
}

}  // namespace lzh
