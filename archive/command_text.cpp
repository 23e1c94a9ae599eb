// command_text.cpp - quoting, base names and cuts for the operations.
#include "archive/command_text.h"

#include "archive/operation_end.h"
#include "archive/skip_on_failure.h"

namespace archive {

std::string Q(const std::string& x) {
    // InputRefused is no platform::Failure, so it passes through mode.step and ends the operation.
    if (x.find('"') != std::string::npos) throw InputRefused{};
    return "\"" + x + "\"";
}

std::string baseName(const std::string& name) {
    // The first dot counts: "a.tar.gz" gives "a", and ".profile" gives an empty name without
    // failing.
    std::size_t dot = name.find('.');
    if (dot == std::string::npos)
        throw StepFailure(StepFailure::kNoDot, "no dot in \"" + name + "\"");
    return name.substr(0, dot);
}

std::string cutEnd(const std::string& text, std::size_t count) {
    // Without this test the unsigned subtraction would wrap and substr return the whole text.
    // Cutting 6 from "/home/a.txt" leaves "/home".
    if (count > text.size())
        throw StepFailure(StepFailure::kNegativeLength, "cannot cut " + std::to_string(count) +
                                                            " characters from \"" + text + "\"");
    return text.substr(0, text.size() - count);
}

bool endsWith(const std::string& text, char c) { return !text.empty() && text.back() == c; }

}  // namespace archive
