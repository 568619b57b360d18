#pragma once
// Shared by the fuzz targets: a quiet log, a scratch folder of this process, a hard check.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Readers log every bad input; at millions of inputs the lines only slow the run down.
inline void QuietLog() {
  engine::Log::SetSink([](engine::LogType, const std::string&) {});
}

// An empty folder of this process (libFuzzer may run several processes side by side).
inline std::filesystem::path FreshDir(const char* name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("pipepuzzle-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A broken contract: libFuzzer saves the input as a crash.
[[noreturn]] inline void Fail(const std::string& why) {
  std::fprintf(stderr, "fuzz check failed: %s\n", why.c_str());
  std::abort();
}

}  // namespace fuzz
