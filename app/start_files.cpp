// start_files.cpp - the program's arguments as a drop's paths.
#include "app/start_files.h"

#include <QDir>
#include <QUrl>

namespace app {

// Turns the program's arguments into the list of paths a drop would give, keeping their order.
std::vector<std::string> startFiles(const QStringList& arguments) {
    std::vector<std::string> paths;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString path = arguments[i];
        if (path.isEmpty()) continue;
        if (path.startsWith(QStringLiteral("file://"))) path = QUrl(path).toLocalFile();
        // Works on the text alone: from /home/u, "../a//b/" gives "/home/a/b".
        paths.push_back(QDir::cleanPath(QDir::current().absoluteFilePath(path)).toStdString());
    }
    return paths;
}

}  // namespace app
