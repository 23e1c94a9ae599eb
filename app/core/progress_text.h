// progress_text.h - what the progress dialog says about a call under way: the
// work a command line does, the bytes as a person reads them, and a bar position.
//
// Qt-free, so that the wording and the arithmetic are tested without a window.
#pragma once

#include <cstdint>
#include <string>

namespace app {

// The dialog's first line for a command line of the archiver's language:
// "圧縮しています…" for a, "自動解凍EXEを作成しています…" for s, "解凍しています…"
// for e and x, "処理しています…" for anything else.
std::string workOf(const std::string& commandLine);

// The first line once キャンセル was pressed and the call is winding down.
inline constexpr const char* kStopping = "中止しています…";

// Bytes in binary units, named as such, with one decimal: "512 B", "1.5 KiB",
// "12.3 MiB", "4.0 GiB" (203,751,450 bytes are 194.3 MiB, or 203.8 MB).
std::string bytesText(std::uint64_t bytes);

// "12.3 MiB / 45.6 MiB"; the total alone is left out while it is still unknown (0).
std::string bytesDoneText(std::uint64_t done, std::uint64_t total);

// The bar runs from 0 to kBarSteps whatever the size, so that sizes beyond an int
// still move it; done beyond total (a total that grew) stays at the end.
inline constexpr int kBarSteps = 1000;
int barPosition(std::uint64_t done, std::uint64_t total);

}  // namespace app
