// recording_archiver.cpp - records every archiver call as one transcript line.
#include "app/scenario/recording_archiver.h"

#include <cstring>

#include "platform/failure.h"

namespace app {

// Wraps another archiver entry: each call is passed on unchanged, and one line with the command,
// the buffer before and after, and the outcome is written once the call has returned or thrown a
// Failure.
RecordingArchiver::RecordingArchiver(platform::ArchiverEntry& real, Transcript& transcript)
    : real_(real), transcript_(transcript) {}

int RecordingArchiver::Unlha(const std::string& cmdLine, char* output, unsigned long size) {
    Transcript::Line line = Transcript::event("archiver");
    line["command"] = cmdLine;
    // strnlen stops at size, so a buffer filled to the end without a NUL is not read past it.
    auto report = [&] { return std::string(output, ::strnlen(output, size)); };
    line["given"] = report();  // what the buffer held when the call began
    try {
        int result = real_.Unlha(cmdLine, output, size);
        line["result"] = result;
        line["report"] = report();
        transcript_.write(line);
        return result;
    } catch (const platform::Failure& failure) {
        line["result"] = nullptr;
        line["report"] = report();
        line["error"] = failure.what();
        transcript_.write(line);
        throw;
    }
}

}  // namespace app
