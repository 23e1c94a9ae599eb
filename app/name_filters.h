// name_filters.h - a clsDialog filter as the name filters of Qt's file dialog.
//
// The filter holds description and pattern texts in pairs, each part ended by a
// NUL (the last NUL may be missing). A pair becomes "description (patterns)";
// "*.*" means every file, as it does on Windows, so it becomes "*", which also
// shows names without a dot. Patterns separated by ";" stay separate.
#pragma once

#include <QStringList>
#include <string>

namespace app {

QStringList nameFilters(const std::string& filter);

}  // namespace app
