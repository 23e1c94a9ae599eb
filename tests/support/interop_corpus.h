// interop_corpus.h - the real archives of other LHA tools, beside the checkout.
//
// They live outside the repository (../shared/interop/lha-archives, or where
// TOLVEK_INTEROP_DIR was configured). A checkout without them skips the tests
// that read them; where TOLVEK_REQUIRE_INTEROP is set (CI sets it) those tests
// fail instead, so that a missing corpus never passes for a green run.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace tests_support {

inline bool interopRequired() {
    const char* v = std::getenv("TOLVEK_REQUIRE_INTEROP");
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

}  // namespace tests_support

// In a test body: skips it (or, where the corpus is required, fails it) when
// `present` is false; `where` names what is missing.
#define TOLVEK_NEEDS_INTEROP(present, where)                            \
    do {                                                                \
        if (!(present)) {                                               \
            if (::tests_support::interopRequired())                     \
                FAIL() << "the interop corpus is missing: " << (where); \
            GTEST_SKIP() << "no interop archives at " << (where);       \
        }                                                               \
    } while (0)
