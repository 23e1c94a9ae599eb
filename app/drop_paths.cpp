// drop_paths.cpp - the file list a drop carries.
#include "app/drop_paths.h"

#include <QMimeData>
#include <QUrl>

namespace app {

std::vector<std::string> dropPaths(const QMimeData& mimeData) {
    std::vector<std::string> paths;
    if (!mimeData.hasUrls()) return paths;
    for (const QUrl& url : mimeData.urls()) {
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    }
    return paths;
}

}  // namespace app
