// damage_report.cpp - the lines of a damaged archive's report.
#include "archiver/damage_report.h"

#include "archiver/command_failure.h"
#include "text/error_detail.h"

namespace archiver {

// Puts read errors into words as report lines. Both functions only append to the report they are
// given, the stretches in the order of the vector, and an empty vector writes nothing.
void reportDamage(const std::vector<lzh::Damage>& damage, Report& report) {
    for (const lzh::Damage& d : damage) {
        report.line("書庫の " + std::to_string(d.offset) + " バイト目から " +
                    groupDigits(d.length) +
                    " バイトを読めないので飛ばしました: " + text::describeError(d.why));
        // An error without detail text gets its first line alone.
        if (std::string detail = text::errorDetail(d.why); !detail.empty())
            report.line("詳細: " + text::maskName(detail));
    }
}

void reportStop(const lzh::Error& stop, Report& report) {
    // The member's name follows only when the error carries one.
    report.line("エラー: " + text::describeError(stop) +
                (stop.member.empty() ? "" : ": " + text::maskName(stop.member)));
    if (std::string detail = text::errorDetail(stop); !detail.empty())
        report.line("詳細: " + text::maskName(detail));
}

}  // namespace archiver
