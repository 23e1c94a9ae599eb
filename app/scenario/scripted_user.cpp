// scripted_user.cpp - matches each answer to the box that asks, and records both.
#include "app/scenario/scripted_user.h"

#include <utility>

#include "app/scenario/script_error.h"

namespace app {

// Plays the user from a list of answers: each box or dialog builds a transcript line of what was
// shown, takes the next answer, converts it, and writes the line with the answer added. The
// position in the list is shared by all of them, so the order of calls decides which answer goes
// where. When answers run out or one does not fit, ScriptError is thrown before the line is
// written.
ScriptedUser::ScriptedUser(std::vector<nlohmann::json> answers, Transcript& transcript)
    : answers_(std::move(answers)), transcript_(transcript) {}

// The reference points into answers_, which is not resized after construction, so it stays valid
// while the caller converts it.
const nlohmann::json& ScriptedUser::next(const char* box) {
    if (used_ >= answers_.size())
        throw ScriptError(std::string("answers ran out at the ") + box + " (answer " +
                          std::to_string(used_ + 1) + ")");
    // The count moves on before the answer is judged, so used_ in later error texts is the 1-based
    // number of the answer just taken: 1 for the first.
    return answers_[used_++];
}

std::string ScriptedUser::textOrCancel(const nlohmann::json& answer, const char* key,
                                       const char* box) {
    // Cancelling returns an empty string, as an empty text under the key does, so the caller
    // cannot tell the two apart.
    if (answer.is_string() && answer.get<std::string>() == "cancel") return {};
    if (answer.is_object() && answer.size() == 1 && answer.contains(key) && answer[key].is_string())
        return answer[key].get<std::string>();
    throw ScriptError("answer " + std::to_string(used_) + " " + answer.dump() +
                      " does not fit the " + box + " (it takes \"cancel\" or {\"" + key +
                      "\": \"...\"})");
}

std::string ScriptedUser::answerWithText(Transcript::Line& line, const char* key, const char* box) {
    std::string text = textOrCancel(next(box), key, box);
    line["answer"] = text;
    transcript_.write(line);
    return text;
}

platform::MessageAnswer ScriptedUser::messageBox(const std::string& body,
                                                 platform::MessageStyle style,
                                                 const std::optional<std::string>& title) {
    Transcript::Line line = Transcript::event("msgbox");
    line["body"] = body;
    line["style"] = static_cast<int>(style);
    line["title"] = platform::shownTitle(title);

    const nlohmann::json& answer = next("message box");
    // A non-string answer becomes an empty word, which matches no branch and ends in the error
    // below.
    std::string word = answer.is_string() ? answer.get<std::string>() : std::string();
    platform::MessageAnswer result;
    // The style decides which words fit: "ok" is refused by a yes/no box, and "yes" by a box
    // without those buttons.
    if (platform::hasYesNo(style) && word == "yes") {
        result = platform::MessageAnswer::Yes;
    } else if (platform::hasYesNo(style) && word == "no") {
        result = platform::MessageAnswer::No;
    } else if (!platform::hasYesNo(style) && word == "ok") {
        result = platform::MessageAnswer::Ok;
    } else {
        throw ScriptError("answer " + std::to_string(used_) + " " + answer.dump() +
                          " does not fit the message box of style " +
                          std::to_string(static_cast<int>(style)) + " (it takes " +
                          (platform::hasYesNo(style) ? "\"yes\" or \"no\"" : "\"ok\"") +
                          "): " + body);
    }
    line["answer"] = word;
    transcript_.write(line);
    return result;
}

std::string ScriptedUser::inputBox(const std::string& prompt,
                                   const std::optional<std::string>& title,
                                   const std::string& defaultText) {
    Transcript::Line line = Transcript::event("inputbox");
    line["prompt"] = prompt;
    line["title"] = platform::shownTitle(title);
    line["default"] = defaultText;
    return answerWithText(line, "text", "input box");
}

std::string ScriptedUser::openFiles(const platform::OpenFileSettings& settings) {
    Transcript::Line line = Transcript::event("open-dialog");
    line["title"] = settings.title;
    line["filter"] = settings.filter;
    line["filterIndex"] = settings.filterIndex;
    line["multiSelect"] = settings.multiSelect;
    line["initialDir"] = settings.initialDir;
    return answerWithText(line, "files", "file-open dialog");
}

std::string ScriptedUser::chooseFolder(const std::string& title) {
    Transcript::Line line = Transcript::event("folder-dialog");
    line["title"] = title;
    return answerWithText(line, "folder", "folder dialog");
}

// Meant for after the operation, when no box can ask any more. With 3 answers and used_ at 2 it
// reports 1 left over and shows answers_[2].
void ScriptedUser::checkAllUsed() const {
    if (used_ < answers_.size())
        throw ScriptError(std::to_string(answers_.size() - used_) +
                          " answer(s) left over, the first " + answers_[used_].dump());
}

}  // namespace app
