# Precompiled headers for the game library and the test programs: standard and third-party
# headers only, so editing one of our own headers never rebuilds a precompiled header.
option(PIPEPUZZLE_PCH "Precompile the standard and third-party headers" ON)
set(PP_PCH_HEADERS <algorithm> <any> <atomic> <chrono> <coroutine> <cstdint> <filesystem>
  <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view>
  <unordered_map> <variant> <vector> <nlohmann/json.hpp>)
if(PIPEPUZZLE_PCH)
  target_precompile_headers(game PRIVATE ${PP_PCH_HEADERS})
endif()
