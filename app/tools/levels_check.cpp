// pipepuzzle-tools levels check FILE [--project DIR] [--dataset D] [--json]: the validators over
// a level data file or level sources, every logger level shown.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/tools/level_root.h"
#include "app/tools/level_source.h"
#include "app/tools/tools.h"
#include "devtools/validators/level_validator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/data_container.h"
#include "foundation/runtime/debugger.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"

namespace tools {

namespace {

using Json = nlohmann::ordered_json;

// Turns a level data file or a set of level sources into serialized bytes, opens a world on them
// and runs the level and pack validators. The bytes pass through a temporary file into a
// LevelRoot, whose folder becomes the world's resources root. The engine's log sink is how the
// validators' findings reach the output, so it is set just before they run and cleared right
// after. Refused input exits with 2, a failed staging with its own code, logged errors with 1 and
// a run without them with 0.
constexpr std::uintmax_t kMaxDataBytes = 64u << 20;

int Fail(const std::string& why) {
  std::fprintf(stderr, "levels check: %s\n", why.c_str());
  return 2;
}

// The level data file's bytes: a binary file as it is, sources converted.
bool ReadData(const std::filesystem::path& file, std::string& bytes, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    error = file.string() + " cannot be read";
    return false;
  }
  bool sources = std::filesystem::is_directory(file, ec);
  if (!sources) {
    // The regular-file test comes first, so file_size is asked only of a real file. On failure
    // file_size returns the largest uintmax_t, which also exceeds the limit. The limit is 64 << 20
    // = 67108864 bytes, and shifting it back by 20 gives the 64 in the message.
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kMaxDataBytes || ec) {
      error = file.string() + " cannot be read (a regular file of at most " + std::to_string(kMaxDataBytes >> 20) +
              " MiB or a folder)";
      return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    if (!in) {
      error = file.string() + " cannot be read";
      return false;
    }
    bytes = s.str();
    // The first non-blank character decides the format: for "\n [" it is '[' at index 2, so the
    // file is handled as JSON sources. Any other start, or an empty or all-blank file, leaves the
    // bytes as they were read.
    const auto first = bytes.find_first_not_of(" \t\r\n");
    sources = first != std::string::npos && (bytes[first] == '{' || bytes[first] == '[');
  }
  if (!sources) return true;
  pb::Data::Root root;
  std::vector<std::string> errors;
  levels::LoadSources(file, root, errors);
  // Only the first error is reported. On this path bytes still holds unconverted content, so a
  // caller must not use it after false.
  if (!errors.empty()) {
    error = errors.front();
    return false;
  }
  bytes = root.SerializeAsString();
  return true;
}

}  // namespace

int RunLevelsCheck(const Args& args) {
  std::string file, project, dataset;
  bool json = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // A valued option matches only when another argument follows. A trailing "--project" falls
    // through to the usage message, since FILE may not begin with "--"; a second FILE ends there
    // too.
    if ((args[i] == "--project" || args[i] == "--dataset") && i + 1 < args.size()) {
      std::string& value = args[i] == "--project" ? project : dataset;
      value = args[++i];
    } else if (args[i] == "--json")
      json = true;
    else if (file.empty() && args[i].rfind("--", 0) != 0)
      file = args[i];
    else
      return Fail("usage: levels check FILE [--project DIR] [--dataset D] [--json]");
  }
  if (file.empty()) return Fail("usage: levels check FILE [--project DIR] [--dataset D] [--json]");

  std::string bytes, error;
  if (!ReadData(file, bytes, error)) return Fail(error);
  // The process id in the name keeps runs going on at the same time from sharing one staged file.
  const auto staged = std::filesystem::temp_directory_path() / ("pp_check_" + std::to_string(::getpid()) + ".bin");
  {
    // The inner block closes the stream, so the bytes are flushed to disk before Stage is given
    // the path.
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  LevelRoot root;
  const int staging = root.Stage("levels check", staged.string());
  std::error_code ec;
  // Removed before staging is looked at, so the temporary file goes on both the success and the
  // failure path.
  std::filesystem::remove(staged, ec);
  if (staging != 0) return staging;

  engine::World::Options options;
  options.resourcesRoot = root.dir();
  engine::World world(options);
  // The result is dropped; this call is made for its exception, which carries a precise format
  // message for the user.
  try {
    Data::DataBuilder::Deserialize<Data::Root>(bytes);
  } catch (const Data::DataFormatError& e) {
    return Fail(e.what());
  }
  // Log lines from the load are swallowed, so a failure is reported once, by Fail below. The sink
  // is cleared before the return that may follow.
  engine::Log::SetSink([](engine::LogType, const std::string&) {});
  const bool loaded = DataContainer<Data::Root>::Data() != nullptr;
  engine::Log::SetSink(nullptr);
  if (!loaded) return Fail(file + " cannot be read as level data");

  using ZarnPlatform::Diagnostics::Debugger;
  Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
  if (!dataset.empty()) engine::PlayerPrefs::SetString("DataSet", dataset);
  if (!project.empty()) ValidatorFiles::DataFolder() = std::filesystem::path(project) / "assets/levels";

  int errors = 0, warnings = 0;
  // The levelled logger's thread and frame prefix is no part of the message.
  const std::regex prefix(R"(^(M\|\d+\||T\d+\|))");
  // Every type other than Warning and Log counts as an error. The prefix is stripped from the
  // start only: "M|12|bad key" and "T3|bad key" both become "bad key". The lambda holds references
  // to locals, so the sink must be cleared before this function returns.
  engine::Log::SetSink([&](engine::LogType type, const std::string& text) {
    const char* name = type == engine::LogType::Warning ? "Warning" : type == engine::LogType::Log ? "Log" : "Error";
    if (type == engine::LogType::Warning) ++warnings;
    if (type != engine::LogType::Warning && type != engine::LogType::Log) ++errors;
    const std::string message = std::regex_replace(text, prefix, "");
    if (json)
      std::cout << Json{{"log", name}, {"text", message}}.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    else
      std::cout << name << ": " << message << "\n";
  });
  LevelValidator::SortIndex();
  LevelValidator::CheckKey();
  LevelValidator::CheckFlow();
  PackValidator::CheckKey();
  engine::Log::SetSink(nullptr);
  if (json)
    std::cout << Json{{"errors", errors}, {"warnings", warnings}}.dump() << "\n";
  else
    std::cout << "errors: " << errors << ", warnings: " << warnings << "\n";
  // Warnings alone leave the exit code at 0.
  return errors > 0 ? 1 : 0;
}

}  // namespace tools
