# Headers nearly every file of a library reads, parsed once per library (a
# precompiled header) instead of once per file: on two cores that is about a
# seventh of the engine's build in each of the release, ASan and TSan builds.
# They stay included where they are used, so that every file still builds alone.
set(TOLVEK_STD_PRECOMPILED <algorithm> <array> <cstdint> <cstring> <filesystem> <functional>
    <memory> <optional> <span> <string> <string_view> <vector>)

function(tolvek_precompile_std target)
  target_precompile_headers(${target} PRIVATE ${TOLVEK_STD_PRECOMPILED})
endfunction()
