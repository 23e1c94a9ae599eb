// test_progress.cpp - UnlhaEx's callback: what it is told, and cancelling.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/archiver/test_support.h"
#include "tests/support/interop_corpus.h"

namespace archiver_test {
namespace {

// Collects what one call tells its callback and decides when to cancel it. Use a fresh one for
// each call: lastDone, calls and files carry over, so a second call starting again from 0 would
// look as if progress had gone back.
struct Recorder {
    // Taken when the Recorder is constructed, so construct it on the thread that makes the call.
    std::thread::id caller = std::this_thread::get_id();
    int calls = 0;
    bool fromOtherThread = false;
    // Also set when done exceeds total, not just when done falls below the previous report.
    bool wentBack = false;
    unsigned long long lastDone = 0, total = 0;
    int cancelAfter = -1;        // cancel on this call (counting from 1); -1 never
    std::string cancelAtSecond;  // cancel when this file is named the second time
    // Held on every call, so that no report falls inside the tracker's interval.
    std::chrono::milliseconds pause{0};
    // One entry per callback in order of arrival, so a file reported several times appears several
    // times.
    std::vector<std::string> files;

    // Static so that it can be passed as a plain function pointer; the Recorder comes back through
    // self. Returning 1 asks for the cancel, 0 lets the work go on.
    static int cb(void* self, const char* file, unsigned long long done, unsigned long long total) {
        auto* r = static_cast<Recorder*>(self);
        ++r->calls;
        if (std::this_thread::get_id() != r->caller) r->fromOtherThread = true;
        // Must run before lastDone is overwritten, or done would be compared with itself.
        if (done < r->lastDone || done > total) r->wentBack = true;
        r->lastDone = done;
        r->total = total;
        r->files.emplace_back(file);
        std::this_thread::sleep_for(r->pause);
        // The current name is already in files, so the second naming itself returns 1. An empty
        // cancelAtSecond turns this off.
        if (!r->cancelAtSecond.empty() &&
            std::count(r->files.begin(), r->files.end(), r->cancelAtSecond) == 2)
            return 1;
        // calls was raised on entry, so it is at least 1 here and the default of -1 never matches.
        return r->cancelAfter == r->calls ? 1 : 0;
    }
};

// Runs cmd with rec as the callback's self pointer. The report is read back as a NUL-terminated
// string from a 1024-byte buffer, so a longer one can't come back whole.
Library::Call runEx(const std::string& cmd, Recorder& rec) {
    char buf[1024];
    Library::Call c;
    c.code =
        Library::instance().unlhaEx(nullptr, cmd.c_str(), buf, sizeof buf, &Recorder::cb, &rec);
    c.report = buf;
    return c;
}

TEST(Progress, ReportsOnTheCallingThreadUpToTheTotal) {
    TempDir d;
    writeFile(d.path() / "src/a.txt", sampleText(300000, 31));
    writeFile(d.path() / "src/b.txt", sampleText(500000, 32));
    writeFile(d.path() / "src/c.txt", sampleText(2200000, 35));  // compressed in parts
    Recorder rec;
    auto c = runEx("a " + Q(d.str() + "/p.LZH") + " " + Q(d.str() + "/src") + " " + Q("a.txt") +
                       " " + Q("b.txt") + " " + Q("c.txt"),
                   rec);
    ASSERT_EQ(c.code, UNLHA_OK) << c.report;
    EXPECT_GE(rec.calls, 2);
    EXPECT_FALSE(rec.fromOtherThread);
    EXPECT_FALSE(rec.wentBack);
    // Adding counts uncompressed bytes: 300000 + 500000 + 2200000 = 3000000.
    EXPECT_EQ(rec.total, 3000000u);
    EXPECT_EQ(rec.lastDone, rec.total);

    // A new Recorder, because extraction counts from the start again and against another total.
    Recorder ex;
    auto e = runEx("e " + Q(d.str() + "/p.LZH") + " " + Q(d.str() + "/out/"), ex);
    ASSERT_EQ(e.code, UNLHA_OK) << e.report;
    // Extraction counts the compressed bytes it has read.
    EXPECT_GT(ex.total, 0u);
    EXPECT_LT(ex.total, 3000000u);
    EXPECT_EQ(ex.lastDone, ex.total);
    EXPECT_FALSE(ex.wentBack);
    EXPECT_NE(std::find(ex.files.begin(), ex.files.end(), "c.txt"), ex.files.end());
}

TEST(Progress, CancelRemovesWhatWasBeingWrittenAndKeepsTheEarlierArchive) {
    TempDir d;
    writeFile(d.path() / "src/a.txt", "a\n");
    const std::string archive = d.str() + "/c.LZH";
    ASSERT_EQ(Library::instance().run("a " + Q(archive) + " " + Q(d.str() + "/src/a.txt")).code,
              UNLHA_OK);
    // Read after the first add and before the cancelled one, as the bytes that must survive.
    const std::string before = readFile(archive);
    writeFile(d.path() / "src/big.txt", sampleText(3000000, 33));

    Recorder rec;
    // Stops at the very first report, with a.txt already in the archive and big.txt still to be
    // added.
    rec.cancelAfter = 1;
    auto c = runEx("a " + Q(archive) + " " + Q(d.str() + "/src/big.txt"), rec);
    EXPECT_EQ(c.code, UNLHA_ERR_CANCELLED) << c.report;
    EXPECT_NE(c.report.find("中止"), std::string::npos) << c.report;
    // The report must tell of the cancel in Japanese, without the English word.
    EXPECT_EQ(c.report.find("cancelled"), std::string::npos) << c.report;
    EXPECT_EQ(readFile(archive), before);
    EXPECT_TRUE(tempLeftovers(d.path()).empty());

    Recorder sfx;
    // Lets the first report pass and cancels on the second, so this also needs the command to
    // report at least twice.
    sfx.cancelAfter = 2;
    auto s = runEx("s  -gw2 -gu1 " + Q(archive) + " " + Q(d.str() + "/"), sfx);
    EXPECT_EQ(s.code, UNLHA_ERR_CANCELLED) << s.report;
    EXPECT_FALSE(fs::exists(d.path() / "c.run"));
    EXPECT_TRUE(tempLeftovers(d.path()).empty());
}

TEST(Progress, EveryCommandStopsAtAMemberThatHoldsNoData) {
    TempDir d;
    for (const char* name : {"a", "b", "c"}) writeFile(d.path() / "src" / name, "");
    const std::string archive = d.str() + "/empty.LZH";
    ASSERT_EQ(
        Library::instance().run("a " + Q(archive) + " " + Q(d.str() + "/src/") + " a b c").code,
        UNLHA_OK);
    // "b" is named once while the headers are read, and again when its turn comes.
    struct Case {
        const char* command;
        std::string line;
    };
    const std::string before = readFile(archive);
    // d is given c, the last member, so b's turn comes before the one to be deleted. All three
    // commands work on the same archive, and the comparison with before follows the loop.
    const Case cases[] = {{"e", "e " + Q(archive) + " " + Q(d.str() + "/out/")},
                          {"t", "t " + Q(archive)},
                          {"d", "d " + Q(archive) + " c"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Recorder rec;
        rec.cancelAtSecond = "b";
        rec.pause = std::chrono::milliseconds(55);
        auto r = runEx(c.line, rec);
        EXPECT_EQ(r.code, UNLHA_ERR_CANCELLED) << r.report;
        // The one naming of c comes from reading the headers. With reports a, b, c, a, b the
        // cancel falls on the fifth, and a second c would mean that the work ran on.
        EXPECT_EQ(std::count(rec.files.begin(), rec.files.end(), "c"), 1) << "went on after b";
    }
    EXPECT_TRUE(readFile(archive) == before) << "d went on";
    // A member finished before the cancel stays on disk; the one being handled and those after it
    // must not appear.
    EXPECT_TRUE(fs::exists(d.path() / "out/a"));
    EXPECT_FALSE(fs::exists(d.path() / "out/b"));
    EXPECT_FALSE(fs::exists(d.path() / "out/c"));
}

// Extraction and testing count compressed bytes; whatever the method, the
// last report is the total, so a dialog never ends short of its end.
TEST(Progress, EveryDecoderReachesTheTotal) {
    const fs::path interop = TOLVEK_INTEROP_DIR;
    TOLVEK_NEEDS_INTEROP(fs::is_directory(interop), interop);
    struct Case {
        const char* method;
        const char* archive;
    };
    const Case cases[] = {
        {"-lh0-", "lha213/lh0.lzh"},
        {"-lh1-", "lharc113/long.lzh"},
        {"-lh5-", "lha213/lh5_long.lzh"},
        {"-lh6-", "lha_unix114i/lh6_long.lzh"},
        {"-lh7-", "lha_unix114i/lh7_long.lzh"},
        {"-lzs-", "generated/lzs/long.lzs"},
        {"-lz4-", "larc333/lz4.lzs"},
        {"-lz5-", "larc333/long.lzs"},
        {"-pm0-", "pmarc2/pm0.pma"},
        {"-pm1-", "pmarc124/pm1_long.pma"},
        {"-pm2-", "pmarc2/long.pma"},
    };
    // Testing and extracting are both run for each method, since each must reach the total by
    // itself.
    for (const auto& c : cases) {
        for (const char* command : {"t", "e"}) {
            SCOPED_TRACE(std::string(c.method) + " " + command);
            // A new folder each round, so that e never meets files left by an earlier archive.
            TempDir d;
            Recorder rec;
            std::string cmd = std::string(command) + " " + Q((interop / c.archive).string());
            if (std::string(command) == "e") cmd += " " + Q(d.str() + "/");
            auto r = runEx(cmd, rec);
            ASSERT_EQ(r.code, UNLHA_OK) << r.report;
            // Without this, a callback that was never called would pass the next check as 0 == 0.
            EXPECT_GT(rec.total, 0u);
            EXPECT_EQ(rec.lastDone, rec.total);
            EXPECT_FALSE(rec.wentBack);
        }
    }
}

// A null callback must change nothing: the same file added through both entry points has to give
// archives equal byte for byte.
TEST(Progress, WithoutCallbackUnlhaExIsUnlha) {
    TempDir d;
    writeFile(d.path() / "a.txt", sampleText(50000, 34));
    char buf[1024];
    ASSERT_EQ(Library::instance().unlhaEx(
                  nullptr, ("a " + Q(d.str() + "/x.LZH") + " " + Q(d.str() + "/a.txt")).c_str(),
                  buf, sizeof buf, nullptr, nullptr),
              UNLHA_OK);
    ASSERT_EQ(
        Library::instance().run("a " + Q(d.str() + "/y.LZH") + " " + Q(d.str() + "/a.txt")).code,
        UNLHA_OK);
    EXPECT_TRUE(readFile(d.path() / "x.LZH") == readFile(d.path() / "y.LZH"));
}

}  // namespace
}  // namespace archiver_test
