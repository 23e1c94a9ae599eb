# A static program (the self-extracting stub) cannot link the sanitizers and is
# judged by its size, so each library it links is built a second time by
# tolvek_small_static_library: the same sources, never instrumented, optimised
# for size, one section per function so the linker drops what is not called.
set(TOLVEK_SMALL_COMPILE_OPTIONS -Os -ffunction-sections -fdata-sections
    -fno-asynchronous-unwind-tables -fno-stack-protector)

function(tolvek_small_static_library name)
  add_library(${name} STATIC ${ARGN})
  # The directory's options (the sanitizers) were copied in at creation.
  set_property(TARGET ${name} PROPERTY COMPILE_OPTIONS "")
  set_property(TARGET ${name} PROPERTY LINK_OPTIONS "")
  target_compile_options(${name} PRIVATE ${TOLVEK_SMALL_COMPILE_OPTIONS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
endfunction()
