// test_dlopen_archiver.cpp - the bridge to libunlha32.so: its fixed place beside
// the program, a library that cannot be loaded or has no Unlha (a Failure, the
// buffer untouched), one real call when the library is built, and the call with
// progress: reported and cancellable through UnlhaEx, plain Unlha in a library
// that has no UnlhaEx.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/archiver_location.h"
#include "platform/dlopen_archiver.h"
#include "platform/environment.h"
#include "platform/failure.h"

namespace {

namespace fs = std::filesystem;

// Gives the path functions a program folder of the test's choosing, so the result does not depend
// on where the test binary lies.
class FixedFolder final : public platform::Environment {
  public:
    explicit FixedFolder(std::string folder) : folder_(std::move(folder)) {}
    std::string programFolder() override { return folder_; }

  private:
    std::string folder_;
};

// The last folder is replaced, not followed by a step upwards: /usr/bin becomes
// /usr/lib/tolvek-lzh, never /usr/bin/../lib.
TEST(ArchiverLocation, BesideTheProgramWithoutDotDot) {
    FixedFolder installed("/usr/bin");
    EXPECT_EQ(platform::archiverLibraryFolder(installed), "/usr/lib/tolvek-lzh");
    EXPECT_EQ(platform::archiverLibraryPath(installed), "/usr/lib/tolvek-lzh/libunlha32.so");
    FixedFolder build("/work/build/bin");
    EXPECT_EQ(platform::archiverLibraryPath(build), "/work/build/lib/tolvek-lzh/libunlha32.so");
}

// Turns the exception into a number the tests can compare. The buffer must hold at least 1024
// bytes, the size passed on here.
int failureNumberOf(platform::DlopenArchiver& bridge, char* buffer) {
    try {
        bridge.Unlha("l x", buffer, 1024);
    } catch (const platform::Failure& failure) {
        return failure.number();
    }
    // Zero means that no Failure was thrown; the result of Unlha itself is dropped.
    return 0;
}

TEST(DlopenArchiver, AMissingOrBrokenLibraryFailsAndLeavesTheBuffer) {
    fs::path garbage =
        fs::temp_directory_path() / ("tolvek-garbage-" + std::to_string(::getpid()) + ".so");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // bridge tries to load it.
    std::ofstream(garbage) << "not a shared object";
    char buffer[1024];
    // The fill has no terminator, so the later comparison takes an explicit length and covers all
    // 1024 bytes.
    std::memset(buffer, 'k', sizeof buffer);

    platform::DlopenArchiver missing("/nonexistent/libunlha32.so");
    EXPECT_EQ(failureNumberOf(missing, buffer), platform::Failure::kLibraryNotLoaded);
    platform::DlopenArchiver broken(garbage.string());
    EXPECT_EQ(failureNumberOf(broken, buffer), platform::Failure::kLibraryNotLoaded);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'k'));
    fs::remove(garbage);
}

// This library loads but lacks the entry, which must give a different number from a failed load.
TEST(DlopenArchiver, ALibraryWithoutUnlhaFails) {
    char buffer[1024] = {};
    platform::DlopenArchiver bridge(TOLVEK_NO_UNLHA_LIBRARY);
    EXPECT_EQ(failureNumberOf(bridge, buffer), platform::Failure::kEntryMissing);
}

TEST(DlopenArchiver, TheRealLibraryAnswersWithAReport) {
    if (!fs::exists(TOLVEK_UNLHA_LIBRARY)) GTEST_SKIP() << "the archiver library is not built";
    char buffer[1024];
    std::memset(buffer, 'k', sizeof buffer);
    platform::DlopenArchiver bridge(TOLVEK_UNLHA_LIBRARY);
    // A command the library cannot carry out: a non-zero result and a report.
    int result =
        bridge.Unlha("e \"/nonexistent/none.LZH\" \"/nonexistent/out/\"", buffer, sizeof buffer);
    EXPECT_NE(result, 0);
    // The search is bounded because the buffer began without a terminator; strlen could run past
    // its end if the library wrote none.
    const void* nul = std::memchr(buffer, '\0', sizeof buffer);
    ASSERT_NE(nul, nullptr);
    EXPECT_GT(static_cast<const char*>(nul) - buffer, 0);
}

// Keeps every report; stops the call at the report numbered stopAt (from 1).
class Reports final : public platform::ArchiverProgress {
  public:
    // Zero never stops the call, since the count is at least 1 when it is compared.
    explicit Reports(std::size_t stopAt = 0) : stopAt_(stopAt) {}

    bool advance(const char* currentFile, std::uint64_t bytesDone,
                 std::uint64_t bytesTotal) override {
        files.emplace_back(currentFile);
        done.push_back(bytesDone);
        total = bytesTotal;
        // Compared after the push, so with stopAt 1 the first report already returns false, which
        // asks for the cancel.
        return done.size() != stopAt_;
    }

    std::vector<std::string> files;
    std::vector<std::uint64_t> done;
    std::uint64_t total = 0;

  private:
    std::size_t stopAt_;
};

// A folder of four members, 256 KiB each, beside where their archive goes.
struct Members {
    Members() {
        fs::create_directories(root / "m");
        // A fixed non-zero start for a xorshift generator gives the same noise on every run, which
        // hardly compresses; a zero state would stay zero.
        std::uint32_t x = 2463534242u;
        for (int i = 0; i < 4; ++i) {
            std::string data(256 * 1024, '\0');
            for (char& c : data) {
                x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                c = static_cast<char>(x);
            }
            std::string name = std::to_string(i) + ".bin";
            std::ofstream(root / "m" / name, std::ios::binary) << data;
        }
    }
    ~Members() { fs::remove_all(root); }
    std::string command() const {
        // The root is the starting folder and "m" the member, so the archive lands beside m and
        // not among its own input.
        return "a \"" + archive().string() + "\" \"" + root.string() + "/\" -x1 -r2 \"m\"";
    }
    fs::path archive() const { return root / "m.LZH"; }

    // Set before the constructor body uses it. The process id keeps parallel test processes apart.
    fs::path root = fs::temp_directory_path() / ("tolvek-progress-" + std::to_string(::getpid()));
};

TEST(DlopenArchiver, ProgressComesThroughUnlhaEx) {
    if (!fs::exists(TOLVEK_UNLHA_LIBRARY)) GTEST_SKIP() << "the archiver library is not built";
    Members members;
    platform::DlopenArchiver bridge(TOLVEK_UNLHA_LIBRARY);
    Reports reports;
    char buffer[1024] = {};
    ASSERT_EQ(bridge.UnlhaWithProgress(members.command(), buffer, sizeof buffer, reports), 0)
        << buffer;
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(reports.done.empty());
    // The total counts bytes before compression: 4 × 262144 = 1048576.
    EXPECT_EQ(reports.total, 4u * 256 * 1024);
    EXPECT_EQ(reports.done.back(), reports.total);  // the report at the end
    // Equal neighbours are allowed; progress must just never go backwards.
    for (std::size_t i = 1; i < reports.done.size(); ++i)
        EXPECT_LE(reports.done[i - 1], reports.done[i]);
    EXPECT_NE(reports.files.back().find(".bin"), std::string::npos) << reports.files.back();
    EXPECT_TRUE(fs::exists(members.archive()));
}

TEST(DlopenArchiver, AnObserverThatSaysStopCancelsAndLeavesNoArchive) {
    if (!fs::exists(TOLVEK_UNLHA_LIBRARY)) GTEST_SKIP() << "the archiver library is not built";
    Members members;
    platform::DlopenArchiver bridge(TOLVEK_UNLHA_LIBRARY);
    Reports stopAtOnce(1);
    char buffer[1024] = {};
    EXPECT_EQ(bridge.UnlhaWithProgress(members.command(), buffer, sizeof buffer, stopAtOnce),
              platform::ArchiverEntry::kCancelled);
    EXPECT_GT(std::strlen(buffer), 0u);
    EXPECT_FALSE(fs::exists(members.archive()));
    std::vector<std::string> left;
    // Listed while members still lives, as its destructor removes the folder. A leftover temporary
    // file would appear as a second entry.
    for (const auto& entry : fs::directory_iterator(members.root))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"m"});  // no temporary file beside it either
}

TEST(DlopenArchiver, ALibraryWithoutUnlhaExStillCarriesOutTheCall) {
    platform::DlopenArchiver bridge(TOLVEK_ONLY_UNLHA_LIBRARY);
    Reports reports;
    char buffer[1024] = {};
    // Without UnlhaEx the call goes through plain Unlha, so the result and text still arrive.
    EXPECT_EQ(bridge.UnlhaWithProgress("l \"/x.LZH\"", buffer, sizeof buffer, reports), 0);
    EXPECT_STREQ(buffer, "only Unlha");
    // Plain Unlha has no way to report, so the observer is never called and cannot cancel.
    EXPECT_TRUE(reports.done.empty());
}

}  // namespace
