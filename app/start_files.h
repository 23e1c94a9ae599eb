// start_files.h - the files the program was started with (a file manager's
// "open with", or a shell), as the paths a drop of them would carry.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

namespace app {

// arguments: the program's arguments, its own name first (Qt's options already
// taken out). Each becomes an absolute, clean path, as a drop delivers it: a
// relative one is taken from the current folder, a closing "/" is dropped (the
// root stays "/"), a file:// URL becomes its local path. Nothing is looked up.
std::vector<std::string> startFiles(const QStringList& arguments);

}  // namespace app
