# TOLVEK_SANITIZE turns on ASan + UBSan for every target, TOLVEK_TSAN
# ThreadSanitizer; the test script has a build of each. UBSan findings abort so
# that CTest sees them. The stub (sfx/) opts out: it links statically.
if(TOLVEK_SANITIZE AND TOLVEK_TSAN)
  message(FATAL_ERROR "TOLVEK_SANITIZE and TOLVEK_TSAN need builds of their own")
endif()
if(TOLVEK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TOLVEK_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# The fuzz build (clang): coverage for libFuzzer wherever the sanitizers reach.
# Their runtime is shared, so that libunlha32.so, which the commands fuzzer
# links, finds it as the program does.
if(TOLVEK_BUILD_FUZZERS AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} --print-runtime-dir
                  OUTPUT_VARIABLE TOLVEK_SANITIZER_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-shared-libsan -Wl,-rpath,${TOLVEK_SANITIZER_RUNTIME_DIR})
endif()
