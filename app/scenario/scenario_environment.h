// scenario_environment.h - the program's folder as the scenario wants it seen:
// the real one, the scenario's "programFolder", and for "archiver": "missing"
// a folder beside it where no library is.
#pragma once

#include <string>

#include "platform/environment.h"

namespace app {

class ScenarioEnvironment final : public platform::Environment {
  public:
    explicit ScenarioEnvironment(std::string programFolder)
        : programFolder_(std::move(programFolder)) {}
    std::string programFolder() override { return programFolder_; }

  private:
    std::string programFolder_;
};

}  // namespace app
