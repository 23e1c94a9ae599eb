// library_call.cpp - words to UnlhaArgs, the report back as a string.
#include "library_call.h"

#include "tolvek-lzh/unlha.h"

namespace lha_tool {
namespace {

void keepReport(void* self, const char* report, unsigned long long length) {
    static_cast<std::string*>(self)->assign(report, length);
}

}  // namespace

CallResult callLibrary(const std::vector<std::string>& words) {
    std::vector<const char*> argv;
    argv.reserve(words.size());
    for (const auto& w : words) argv.push_back(w.c_str());
    CallResult r;
    r.code = UnlhaArgs(static_cast<int>(argv.size()), argv.data(), nullptr, nullptr, keepReport,
                       &r.report);
    return r;
}

}  // namespace lha_tool
