// transcript.cpp - writes transcript lines; texts are UTF-8, bytes that are not
// are replaced rather than ending the run.
#include "app/scenario/transcript.h"

#include <ostream>

namespace app {

Transcript::Line Transcript::event(const std::string& name) {
    Line line;
    line["event"] = name;
    return line;
}

void Transcript::write(const Line& line) {
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out_.flush();
}

}  // namespace app
