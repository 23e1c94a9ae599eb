// extract_here.cpp - 「ここに解凍」 without questions.
#include "app/core/extract_here.h"

#include <optional>

#include "app/core/window_texts.h"
#include "platform/archiver_location.h"
#include "platform/failure.h"

namespace app {
namespace {

using platform::MessageStyle;

// The boxes' title: the menu entry the user chose.
constexpr const char* kTitle = "ここに解凍";
// An archive whose name gives no folder; its path follows.
constexpr const char* kNoFolderName =
    "書庫の名前から解凍先のフォルダー名を決められません\r\n"
    "(名前に「.」がないか、「.」で始まっています)。\r\n";

// Room for a report that names many kept or refused members: it is the only
// thing the user is shown.
constexpr unsigned long kReportSize = 16 * 1024;

void tell(platform::UserInterface& ui, const std::string& body) {
    ui.messageBox(body, MessageStyle::Ok, std::string(kTitle));
}

// The folder the archive goes into, with a closing "/"; nothing when its name
// gives none (no ".", or nothing before the first one).
std::optional<std::string> destinationOf(const std::string& archive) {
    const std::size_t slash = archive.rfind('/');
    const std::string folder = archive.substr(0, slash + 1);
    const std::string name = archive.substr(slash + 1);
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    return folder + name.substr(0, dot) + "/";
}

bool libraryInPlace(platform::Services& services) {
    const std::string path = platform::archiverLibraryPath(services.environment);
    try {
        return !services.fileSystem.lookup(path, platform::LookupMask::PlainFiles).empty();
    } catch (const platform::Failure&) {
        return true;  // cannot tell: the call says what is wrong
    }
}

// One archive; false when it was not extracted in full.
bool extractOne(const std::string& archive, platform::Services& services) {
    const std::optional<std::string> destination = destinationOf(archive);
    if (!destination) {
        tell(services.ui, kNoFolderName + archive);
        return false;
    }
    // The command language quotes with '"' and has no escape for it.
    if (archive.find('"') != std::string::npos) {
        tell(services.ui, std::string(texts::kInputRefusal) + "\r\n" + archive);
        return false;
    }
    const std::string command = "e \"" + archive + "\" \"" + *destination + "\"";
    std::string report(kReportSize, '\0');
    try {
        if (services.archiver.Unlha(command, report.data(), kReportSize) == 0) return true;
    } catch (const platform::Failure& failure) {
        tell(services.ui, texts::kUnexpectedFailure + std::string(failure.what()));
        return false;
    }
    tell(services.ui, report.substr(0, report.find('\0')));
    return false;
}

}  // namespace

bool extractHere(const std::vector<std::string>& archives, platform::Services& services) {
    if (!libraryInPlace(services)) {
        tell(services.ui, std::string(platform::kArchiverLibraryName) + "を" +
                              platform::archiverLibraryFolder(services.environment) +
                              " に置いてください。");
        return false;
    }
    bool allDone = true;
    for (const std::string& archive : archives) {
        try {
            allDone = extractOne(archive, services) && allDone;
        } catch (const platform::ArchiverCancelled&) {
            return false;
        }
    }
    return allDone;
}

}  // namespace app
