// clsDialog.cpp - the settings, their defaults and the two dialog calls.
#include "dialogs/clsDialog.h"

namespace dialogs {

namespace {

constexpr const char* kDefaultFilter = "全てのファイル(*.*)|*.*";
constexpr const char* kDefaultTitle = "ファイルを指定してください";
constexpr const char* kFolderTitle = "ホルダーを指定";

// A returned text ends at its first NUL, as a C buffer would.
std::string beforeFirstNul(std::string text) {
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

}  // namespace

clsDialog::clsDialog(platform::UserInterface& ui) : ui_(ui) {
    DirStr("");
    MultiSelect(false);
}

std::string clsDialog::FilterStr() const { return FilterStr_; }
void clsDialog::FilterStr(const std::string& NewValue) { FilterStr_ = NewValue; }
bool clsDialog::MultiSelect() const { return MultiSelect_; }
void clsDialog::MultiSelect(bool NewValue) { MultiSelect_ = NewValue; }
std::string clsDialog::DirStr() const { return DirStr_; }
void clsDialog::DirStr(const std::string& NewValue) { DirStr_ = NewValue; }
std::string clsDialog::TitleStr() const { return TitleStr_; }
void clsDialog::TitleStr(const std::string& NewValue) { TitleStr_ = NewValue; }

std::string clsDialog::Get_Files() {
    if (FilterStr().empty()) FilterStr(kDefaultFilter);
    if (TitleStr().empty()) TitleStr(kDefaultTitle);

    platform::OpenFileSettings settings;
    settings.filter = Filter_Conv(FilterStr());
    settings.initialDir = DirStr();
    settings.filterIndex = 1;
    settings.multiSelect = MultiSelect();
    settings.title = TitleStr();
    return beforeFirstNul(ui_.openFiles(settings));
}

std::string clsDialog::Get_Folder() { return beforeFirstNul(ui_.chooseFolder(kFolderTitle)); }

std::string clsDialog::Filter_Conv(const std::string& text) {
    // Byte-wise is safe in UTF-8: '|' never occurs inside a multi-byte character.
    std::string result;
    result.reserve(text.size());
    for (char c : text) result += (c == '|') ? '\0' : c;
    return result;
}

}  // namespace dialogs
