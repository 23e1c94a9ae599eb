# Warnings every target of the project compiles with.
add_library(tolvek_warnings INTERFACE)
target_compile_options(tolvek_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor>
  $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
