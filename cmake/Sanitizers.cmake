# TOLVEK_SANITIZE turns on ASan + UBSan for every target; the test script uses
# such a build for the engine tests. UBSan findings abort so that CTest sees them.
if(TOLVEK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
