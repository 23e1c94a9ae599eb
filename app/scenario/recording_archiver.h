// recording_archiver.h - the real archiver entry, with each call's command
// line, result and report written to the transcript.
#pragma once

#include "app/scenario/transcript.h"
#include "platform/archiver_entry.h"

namespace app {

class RecordingArchiver final : public platform::ArchiverEntry {
  public:
    RecordingArchiver(platform::ArchiverEntry& real, Transcript& transcript);

    // Records the command, the buffer's text when the call began ("given"), the
    // result and the report; a call that cannot be made has "result": null and
    // its "error".
    int Unlha(const std::string& cmdLine, char* output, unsigned long size) override;

  private:
    platform::ArchiverEntry& real_;
    Transcript& transcript_;
};

}  // namespace app
