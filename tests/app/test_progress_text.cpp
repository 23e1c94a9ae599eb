// test_progress_text.cpp - the progress dialog's wording and bar arithmetic, and
// the hand-off between the worker thread and the window thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "app/core/progress_share.h"
#include "app/core/progress_text.h"

namespace {

// Only a whole one-letter first word picks a phrase, so "ab" and an empty line fall back to the
// general wording, and so does l. The letters e and x share one phrase.
TEST(ProgressText, TheWorkFollowsTheCommandLetter) {
    struct Case {
        const char* commandLine;
        const char* work;
    };
    const Case cases[] = {
        {"a \"/d/x.LZH\" \"/d/x.txt\"", "圧縮しています…"},
        {"a -gu1 \"/d/b\"  \"/d\" \"a.txt\"", "圧縮しています…"},
        {"s  -gw3 -gu1 \"/d/x\"  \"/d/\"", "自動解凍EXEを作成しています…"},
        {"e \"/d/x.LZH\" \"/d/x/\"", "解凍しています…"},
        {"x \"/d/x.LZH\"", "解凍しています…"},
        {"l \"/d/x.LZH\"", "処理しています…"},
        {"ab \"/d/x.LZH\"", "処理しています…"},  // not the command a
        {"", "処理しています…"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::workOf(c.commandLine), c.work) << c.commandLine;
}

TEST(ProgressText, BytesInBinaryUnitsWithOneDecimal) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // A value that would round up to 1024.0 moves to the next unit: 1048575 bytes is 1023.999 KiB,
    // which one decimal would print as 1024.0, so 1.0 MiB is expected.
    const Case cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {1024 * 1024 - 1, "1.0 MiB"},  // not "1024.0 KiB"
        {12897485, "12.3 MiB"},
        {4ULL << 30, "4.0 GiB"},
        {UINT64_MAX, "16384.0 PiB"},  // the largest unit holds everything
    };
    for (const Case& c : cases) EXPECT_EQ(app::bytesText(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(app::bytesText(203751450), "194.3 MiB");  // never "194.3 MB": that is 203.8 MB
    EXPECT_EQ(app::bytesDoneText(12897485, 47815065), "12.3 MiB / 45.6 MiB");
    EXPECT_EQ(app::bytesDoneText(512, 0), "512 B");  // total not known yet
}

TEST(ProgressText, TheBarCoversAnySizeAndNeverRunsPastItsEnd) {
    struct Case {
        std::uint64_t done, total;
        int position;
    };
    // A total of 0 gives position 0 whatever has been done, and 11 of 10 is held at kBarSteps. In
    // the last row, multiplying by the step count before dividing would overflow 64 bits.
    const Case cases[] = {
        {0, 0, 0},
        {5, 0, 0},
        {0, 10, 0},
        {1, 2, app::kBarSteps / 2},
        {10, 10, app::kBarSteps},
        {11, 10, app::kBarSteps},
        {3ULL << 40, 6ULL << 40, app::kBarSteps / 2},      // 3 TiB of 6
        {UINT64_MAX / 2, UINT64_MAX, app::kBarSteps / 2},  // divided first: no overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::barPosition(c.done, c.total), c.position) << c.done << " of " << c.total;
}

TEST(ProgressShare, CarriesTheLatestReportAndTheStopAcrossThreads) {
    app::ProgressShare share;
    EXPECT_FALSE(share.snapshot().reported);

    bool wentOn = false;
    // join() puts the worker's write to wentOn before the read below, so a plain bool is enough.
    std::thread([&] { wentOn = share.advance("big/part0.bin", 100, 400); }).join();
    EXPECT_TRUE(wentOn);
    app::ProgressShare::Snapshot s = share.snapshot();
    EXPECT_TRUE(s.reported);
    EXPECT_EQ(s.currentFile, "big/part0.bin");
    EXPECT_EQ(s.bytesDone, 100u);
    EXPECT_EQ(s.bytesTotal, 400u);

    // The stop reaches the worker only as the return value of its next advance(). That report is
    // still stored: the snapshot names part1 although the answer was false.
    share.requestStop();
    std::thread([&] { wentOn = share.advance("big/part1.bin", 200, 400); }).join();
    EXPECT_FALSE(wentOn);
    EXPECT_TRUE(share.stopRequested());
    EXPECT_EQ(share.snapshot().currentFile, "big/part1.bin");
}

}  // namespace
