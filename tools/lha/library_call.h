// library_call.h - one command of the archiver's language through the public
// header (UnlhaArgs), its whole report kept.
#pragma once

#include <string>
#include <vector>

namespace lha_tool {

struct CallResult {
    int code = 0;        // the library's result (UNLHA_OK, UNLHA_ERR_...)
    std::string report;  // its Japanese report, however long
};

CallResult callLibrary(const std::vector<std::string>& words);

}  // namespace lha_tool
