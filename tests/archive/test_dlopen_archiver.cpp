// test_dlopen_archiver.cpp - the bridge to libunlha32.so: its fixed place beside
// the program, a library that cannot be loaded or has no Unlha (a Failure, the
// buffer untouched), and one real call when the library is built.
#include "platform/dlopen_archiver.h"
#include "platform/environment.h"
#include "platform/failure.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class FixedFolder final : public platform::Environment {
public:
    explicit FixedFolder(std::string folder) : folder_(std::move(folder)) {}
    std::string programFolder() override { return folder_; }

private:
    std::string folder_;
};

TEST(ArchiverLocation, BesideTheProgramWithoutDotDot) {
    FixedFolder installed("/usr/bin");
    EXPECT_EQ(platform::archiverLibraryFolder(installed), "/usr/lib/tolvek-lzh");
    EXPECT_EQ(platform::archiverLibraryPath(installed), "/usr/lib/tolvek-lzh/libunlha32.so");
    FixedFolder build("/work/build/bin");
    EXPECT_EQ(platform::archiverLibraryPath(build), "/work/build/lib/tolvek-lzh/libunlha32.so");
}

int failureNumberOf(platform::DlopenArchiver& bridge, char* buffer) {
    try {
        bridge.Unlha("l x", buffer, 1024);
    } catch (const platform::Failure& failure) {
        return failure.number();
    }
    return 0;
}

TEST(DlopenArchiver, AMissingOrBrokenLibraryFailsAndLeavesTheBuffer) {
    fs::path garbage = fs::temp_directory_path() / ("tolvek-garbage-" + std::to_string(::getpid()) + ".so");
    std::ofstream(garbage) << "not a shared object";
    char buffer[1024];
    std::memset(buffer, 'k', sizeof buffer);

    platform::DlopenArchiver missing("/nonexistent/libunlha32.so");
    EXPECT_EQ(failureNumberOf(missing, buffer), platform::Failure::kLibraryNotLoaded);
    platform::DlopenArchiver broken(garbage.string());
    EXPECT_EQ(failureNumberOf(broken, buffer), platform::Failure::kLibraryNotLoaded);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'k'));
    fs::remove(garbage);
}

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
    int result = bridge.Unlha("e \"/nonexistent/none.LZH\" \"/nonexistent/out/\"", buffer, sizeof buffer);
    EXPECT_NE(result, 0);
    const void* nul = std::memchr(buffer, '\0', sizeof buffer);
    ASSERT_NE(nul, nullptr);
    EXPECT_GT(static_cast<const char*>(nul) - buffer, 0);
}

}  // namespace
