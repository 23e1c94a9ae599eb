// damage_report.h - what a salvaging read tells the user about the archive:
// each stretch it passed over, and where and why it could read no further.
#pragma once

#include <vector>

#include "archiver/report.h"
#include "lzh/common/error.h"
#include "lzh/read/archive_reader.h"

namespace archiver {

// Two lines per stretch passed over: where it begins, how long it is and
// what was wrong there, then the 詳細.
void reportDamage(const std::vector<lzh::Damage>& damage, Report& report);

// "エラー: …" and "詳細: …" for the error that ended the read or the command.
void reportStop(const lzh::Error& stop, Report& report);

}  // namespace archiver
