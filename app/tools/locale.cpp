// pipepuzzle-tools locale show DIR --language NAME [KEY...]
//   the CSV locale table of resources root DIR on a device set to NAME:
//   {"current": "NO", "texts": {KEY: text}, "log": [["Warning"|"Error", text]]}.
// A bad folder or language exits 2, named.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/tools/cli.h"
#include "app/tools/tools.h"
#include "engine/core/application.h"
#include "engine/core/json_write.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "presentation/services/locale.h"

namespace tools {

int RunLocale(const Args& args) {
  auto app = cli::Make("locale", "The CSV locale table of a resources folder.");
  app->require_subcommand(1);
  auto* show = app->add_subcommand("show", "{\"current\", \"texts\", \"log\"} on a device set to a language");
  std::string dir, language;
  std::vector<std::string> keys;
  show->add_option("DIR", dir, "the resources root")->required()->check(cli::Directory);
  show->add_option("--language", language, "the device's language (English, Japanese...)")->required();
  show->add_option("KEY", keys, "texts to look up");
  if (auto code = cli::Parse(*app, args)) return *code;
  engine::SystemLanguage system;
  if (!engine::TryParseSystemLanguage(language, system)) return cli::Fail(*show, "--language: bad language '" + language + "'");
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
  std::printf("%s\n", engine::JsonDump(out).c_str());
  return 0;
}

}  // namespace tools
