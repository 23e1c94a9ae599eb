// transcript.h - one JSON object per line on stdout, one per outside effect, in
// the order they happen. Keys keep the order they are written in, "event" first.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

namespace app {

class Transcript {
  public:
    using Line = nlohmann::ordered_json;

    explicit Transcript(std::ostream& out) : out_(out) {}

    // A line beginning {"event": name}; add fields, then write() it.
    static Line event(const std::string& name);

    // Writes the line at once, so that a crash still leaves what came before.
    void write(const Line& line);

  private:
    std::ostream& out_;
};

}  // namespace app
