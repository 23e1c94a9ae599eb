// extract_progress.h - how `e` and `t` feed the caller's progress callback.
#pragma once

#include "archiver/progress_tracker.h"
#include "lzh/extract/extractor.h"

namespace archiver {

// Names each member as it starts and counts the compressed bytes read; the
// pump at every member and every report is what lets the caller stop the call.
inline void followProgress(lzh::ExtractOptions& options, ProgressTracker& progress) {
    if (!progress.active()) return;
    options.onMember = [&progress](const lzh::Member& m) { return progress.atMember(m.path); };
    options.progress = [&progress](uint64_t delta) {
        progress.add(delta);
        return progress.pump();
    };
}

}  // namespace archiver
