// drop_paths.h - the file list a drop carries: its local files, in order.
#pragma once

#include <string>
#include <vector>

class QMimeData;

namespace app {

// The local file paths among the drop's URLs, in the drop's order. Anything that
// is not a local file (a web link, dragged text) is left out.
std::vector<std::string> dropPaths(const QMimeData& mimeData);

}  // namespace app
