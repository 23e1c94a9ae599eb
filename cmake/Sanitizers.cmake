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
