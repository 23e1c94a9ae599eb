# A static program (the self-extracting stub) cannot link the sanitizers and is
# judged by its size, so each library it links is built a second time by
# tolvek_small_static_library: the same sources, never instrumented, optimised
# for size, one section per function so the linker drops what is not called.
# Without exceptions: the stub catches none but a thread's start
# (tolvek_small_catching_sources), so any other throw ends it either way, and
# the frame tables and landing pads cost 34 KiB. Without RTTI (8 KiB), and
# optimised across files at the link (8 KiB). No padding before a function or
# a loop, which the files compiled for speed would get (tolvek_small_speed_sources).
set(TOLVEK_SMALL_COMPILE_OPTIONS -Os -ffunction-sections -fdata-sections
    -fno-asynchronous-unwind-tables -fno-stack-protector -fno-exceptions -fno-rtti -flto
    -falign-functions=1 -falign-jumps=1 -falign-loops=1 -falign-labels=1)

# The stub is never instrumented, so a sanitizer build may take the release
# build's (TOLVEK_PREBUILT_SFX_STUB) instead of building it and these copies
# again; they are then left out of the build.
function(tolvek_small_static_library name)
  add_library(${name} STATIC ${ARGN})
  if(TOLVEK_PREBUILT_SFX_STUB)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  # The directory's options (the sanitizers) were copied in at creation.
  set_property(TARGET ${name} PROPERTY COMPILE_OPTIONS "")
  set_property(TARGET ${name} PROPERTY LINK_OPTIONS "")
  target_compile_options(${name} PRIVATE ${TOLVEK_SMALL_COMPILE_OPTIONS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
endfunction()

# A file where the stub spends its time (the decoding loop) is worth its size
# at -O2: at -Os the bit reader's and the Huffman tables' inline helpers stay
# calls. Only `target` compiles them so; the other libraries that share the
# files keep their own options. Call it in the directory that made `target`.
function(tolvek_small_speed_sources target)
  foreach(source IN LISTS ARGN)
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS
                 "$<$<STREQUAL:$<TARGET_PROPERTY:NAME>,${target}>:-O2>")
    # The precompiled header was made at -Os, which -O2 cannot use; the file
    # parses its headers itself, in every library (a property of the source).
    set_property(SOURCE ${source} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

# A file that catches exceptions, in `target` compiled with them (the small
# copies are built without, TOLVEK_SMALL_COMPILE_OPTIONS). Call it in the
# directory that made `target`.
function(tolvek_small_catching_sources target)
  foreach(source IN LISTS ARGN)
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS
                 "$<$<STREQUAL:$<TARGET_PROPERTY:NAME>,${target}>:-fexceptions>")
    # The precompiled header was made without them.
    set_property(SOURCE ${source} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()
