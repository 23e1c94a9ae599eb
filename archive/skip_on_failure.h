// skip_on_failure.h - the operations' way with failing steps, made explicit.
//
// A failing step is skipped: whatever it would have set keeps its value, and the
// failure's number stays pending. A test whose own evaluation fails counts as
// holding. Only the guards look at the pending number, and they end the
// operation silently. A refusal or an end (operation_end.h) is not a failure and
// passes through.
#pragma once

#include <string>
#include <utility>

#include "archive/operation_end.h"
#include "platform/failure.h"

namespace archive {

// A step of the operation's own that cannot be carried out, such as taking the
// base name of a name without a dot.
class StepFailure : public platform::Failure {
  public:
    static constexpr int kNoDot = 2001;           // a base name of a name without "."
    static constexpr int kNegativeLength = 2002;  // cutting more characters than a text has

    using platform::Failure::Failure;
};

class SkipOnFailure {
  public:
    // Runs one step; a failure skips it and becomes the pending number.
    // Returns whether the step was carried out.
    template <class Step>
    bool step(Step&& s) {
        try {
            std::forward<Step>(s)();
            return true;
        } catch (const platform::Failure& failure) {
            pending_ = failure.number();
            return false;
        }
    }

    // Evaluates the condition of one test. When the evaluation fails, the flow
    // goes on as if the condition held.
    template <class Test>
    bool holds(Test&& test) {
        bool result = true;
        step([&] { result = std::forward<Test>(test)(); });
        return result;
    }

    // The guard before an archiver call: a pending failure ends the operation.
    void guard() const {
        if (pending_ > 0) throw OperationEnds{};
    }

  private:
    int pending_ = 0;
};

}  // namespace archive
