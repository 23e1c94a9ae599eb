// outcome_text.h - what became of one entry that did not come out.
#pragma once

#include <string>

#include "lzh/extract/extractor.h"

namespace text {

// "既にあるので…: name" and the like for an entry that was not extracted; empty
// for one that was. The name is masked.
std::string outcomeLine(const lzh::EntryResult& entry);

}  // namespace text
