// pipepuzzle-tools locale show DIR --language NAME [KEY...]
//   the CSV locale table of resources root DIR on a device set to NAME:
//   {"current": "NO", "texts": {KEY: text}, "log": [["Warning"|"Error", text]]}.
// A bad folder or language exits 2, named.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/tools/tools.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "presentation/services/locale.h"

namespace tools {

int RunLocale(const Args& args) {
  constexpr const char* kUsage = "usage: locale show DIR --language NAME [KEY...]\n";
  if (args.size() < 2 || args[0] != "show") {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string dir = args[1];
  std::string language;
  std::vector<std::string> keys;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--language" && i + 1 < args.size()) language = args[++i];
    else if (args[i].rfind("--", 0) == 0) {
      std::fprintf(stderr, "locale: unknown option %s\n", args[i].c_str());
      return 2;
    } else keys.push_back(args[i]);
  }
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "locale: %s: no such resources folder\n", dir.c_str());
    return 2;
  }
  engine::SystemLanguage system;
  if (language.empty() || !engine::TryParseSystemLanguage(language, system)) {
    std::fprintf(stderr, "locale: bad language '%s'\n", language.c_str());
    return 2;
  }
  auto log = nlohmann::ordered_json::array();
  engine::Log::SetSink([&log](engine::LogType type, const std::string& text) {
    if (type == engine::LogType::Warning) log.push_back({"Warning", text});
    else if (type == engine::LogType::Error) log.push_back({"Error", text});
  });
  nlohmann::ordered_json out;
  {
    engine::World::Options options;
    options.resourcesRoot = dir;
    engine::World world(options);
    engine::Application::Settings().systemLanguage = system;
    out["current"] = Locale::name();
    out["texts"] = nlohmann::ordered_json::object();
    for (const auto& key : keys) out["texts"][key] = Locale::GetString(key);
  }
  engine::Log::SetSink(nullptr);
  out["log"] = log;
  std::printf("%s\n", out.dump().c_str());
  return 0;
}

}  // namespace tools
