// scripted_user.h - the user, played from the scenario's answers: each box or
// dialog takes the next answer, which must be of a kind that box accepts, and
// is written to the transcript with what was shown.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/scenario/transcript.h"
#include "platform/user_interface.h"

namespace app {

class ScriptedUser final : public platform::UserInterface {
  public:
    ScriptedUser(std::vector<nlohmann::json> answers, Transcript& transcript);

    platform::MessageAnswer messageBox(const std::string& body, platform::MessageStyle style,
                                       const std::optional<std::string>& title) override;
    std::string inputBox(const std::string& prompt, const std::optional<std::string>& title,
                         const std::string& defaultText) override;
    std::string openFiles(const platform::OpenFileSettings& settings) override;
    std::string chooseFolder(const std::string& title) override;

    // Throws ScriptError when answers are left over.
    void checkAllUsed() const;

  private:
    // The next answer; throws ScriptError when there is none.
    const nlohmann::json& next(const char* box);

    // "cancel", or {key: "text"}; throws ScriptError for anything else.
    std::string textOrCancel(const nlohmann::json& answer, const char* key, const char* box);

    // The next answer, as textOrCancel takes it, recorded as `line`'s answer.
    std::string answerWithText(Transcript::Line& line, const char* key, const char* box);

    std::vector<nlohmann::json> answers_;
    std::size_t used_ = 0;
    Transcript& transcript_;
};

}  // namespace app
