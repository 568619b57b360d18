// pipepuzzle-tools loc: the game's texts, one JSON object a line.
//   loc lookup LANGUAGE KEY... [--resources DIR]
//     with LANGUAGE as the device's language, a fresh store and Initialize(): first
//     {"tables": [{"name", "languages", "rows"}], "log"}, then per key
//     {"key", "text" (GetString), "stored" (TryGetString), "shown" (a localised text's text), "log"}.
//   loc language --store FILE [--system L] [--change L] [--locale-init] [--resources DIR]
//     a listener, Initialize() (or the start-up director's LocaleInit()), then ChangeLanguage:
//     {"language", "saved": stored int|null, "notified": [[old, new]...]}.
// A bad language or folder exits 2, named.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/tools/game_resources.h"
#include "app/tools/tools.h"
#include "foundation/runtime/debugger.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "engine/resources/resources.h"
#include "metagame/director/director.h"
#include "presentation/services/localization_components.h"
#include "presentation/services/localization_helper.h"

namespace tools {

namespace {

using ZarnModule::Localization::DeviceLanguage;

constexpr const char* kUsage =
    "usage: loc lookup LANGUAGE KEY... [--resources DIR] | loc language --store FILE [--system L] [--change L] "
    "[--locale-init] [--resources DIR]\n";

bool Language(const std::string& name, DeviceLanguage& out) {
  if (engine::TryParseSystemLanguage(name, out)) return true;
  std::fprintf(stderr, "loc: bad language %s\n", name.c_str());
  return false;
}

// An empty folder keeps the game's resources.
bool Folder(const std::string& resources) {
  if (resources.empty() || std::filesystem::is_directory(resources)) return true;
  std::fprintf(stderr, "loc: %s: no such resources folder\n", resources.c_str());
  return false;
}

struct LogLines {
  std::vector<std::string> lines;
  LogLines() {
    engine::Log::SetSink([this](engine::LogType, const std::string& text) { lines.push_back(text); });
  }
  ~LogLines() { engine::Log::SetSink(nullptr); }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// The tables of the folder as the manager reads them: their column languages and text rows.
nlohmann::ordered_json Tables() {
  auto out = nlohmann::ordered_json::array();
  for (const auto& r : engine::Resources::LoadAll("Localization")) {
    auto j = nlohmann::json::parse(r.text(), nullptr, false);
    if (!j.is_array()) continue;
    nlohmann::ordered_json t;
    t["name"] = r.path;
    t["languages"] = nlohmann::json::array();
    int rows = 0;
    for (const auto& row : j) {
      if (!row.is_object() || !row.contains("key")) continue;
      if (row["key"] != "Language") {
        ++rows;
        continue;
      }
      for (const auto& v : row.value("values", nlohmann::json::array())) {
        DeviceLanguage l = DeviceLanguage::Unknown;
        if (v.is_string()) engine::TryParseSystemLanguage(v.get<std::string>(), l);
        t["languages"].push_back(engine::ToString(l));
      }
    }
    t["rows"] = rows;
    out.push_back(t);
  }
  return out;
}

int Lookup(const Args& args) {
  std::vector<std::string> keys;
  std::string resources;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--resources" && i + 1 < args.size()) resources = args[++i];
    else keys.push_back(args[i]);
  }
  DeviceLanguage language;
  if (!Language(args[1], language)) return 2;
  if (!Folder(resources)) return 2;
  LogLines log;
  engine::World::Options options;
  options.resourcesRoot = resources.empty() ? GameResourcesOr(options.resourcesRoot) : std::filesystem::path(resources);
  engine::World world(options);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  engine::Application::Settings().systemLanguage = language;
  LocalizationHelper::Initialize();
  nlohmann::ordered_json head;
  head["tables"] = Tables();
  head["log"] = log.Take();
  std::printf("%s\n", head.dump().c_str());
  for (const auto& key : keys) {
    nlohmann::ordered_json j;
    j["key"] = key;
    j["text"] = LocalizationHelper::GetString(key);
    std::string stored;
    j["stored"] = LocalizationHelper::TryGetString(key, stored);
    auto* go = world.CreateGameObject(key);
    auto* text = go->AddComponent<engine::RichText>();
    go->AddComponent<ZarnModule::Localization::LocalizationText>();
    j["shown"] = text->text;
    world.DestroyImmediate(go);
    j["log"] = log.Take();
    std::printf("%s\n", j.dump().c_str());
  }
  return 0;
}

class Listener : public ZarnModule::Localization::ILocalizationListener {
 public:
  nlohmann::json notified = nlohmann::json::array();
  void OnChangeLanguage(DeviceLanguage o, DeviceLanguage n) override {
    notified.push_back({engine::ToString(o), engine::ToString(n)});
  }
};

int ChangeLanguage(const Args& args) {
  std::string store, resources;
  std::optional<DeviceLanguage> system, change;
  bool localeInit = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const bool value = i + 1 < args.size();
    DeviceLanguage l;
    if (args[i] == "--store" && value) {
      store = args[++i];
    } else if ((args[i] == "--system" || args[i] == "--change") && value) {
      const bool isSystem = args[i] == "--system";
      if (!Language(args[++i], l)) return 2;
      (isSystem ? system : change) = l;
    } else if (args[i] == "--resources" && value) {
      resources = args[++i];
    } else if (args[i] == "--locale-init") {
      localeInit = true;
    } else {
      std::fprintf(stderr, "loc: unknown argument %s\n%s", args[i].c_str(), kUsage);
      return 2;
    }
  }
  if (store.empty()) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  if (!Folder(resources)) return 2;
  LogLines log;
  engine::World::Options options;
  options.resourcesRoot = resources.empty() ? GameResourcesOr(options.resourcesRoot) : std::filesystem::path(resources);
  options.prefsPath = store;
  engine::World world(options);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  if (system) engine::Application::Settings().systemLanguage = *system;
  Listener listener;
  LocalizationHelper::AddListener(&listener);
  if (localeInit) Director::LocaleInit();
  else LocalizationHelper::Initialize();
  if (change) LocalizationHelper::ChangeLanguage(*change);
  LocalizationHelper::RemoveListener(&listener);
  nlohmann::ordered_json j;
  j["language"] = engine::ToString(LocalizationHelper::GetLanguage());
  const char* key = ZarnModule::Localization::BaseLocalizationManager::currentLanguageKey;
  j["saved"] = world.prefs().HasKey(key) ? nlohmann::json(world.prefs().GetInt(key)) : nlohmann::json();
  j["notified"] = listener.notified;
  std::printf("%s\n", j.dump().c_str());
  return 0;
}

}  // namespace

int RunLoc(const Args& args) {
  if (args.size() >= 2 && args[0] == "lookup") return Lookup(args);
  if (!args.empty() && args[0] == "language") return ChangeLanguage(args);
  std::fprintf(stderr, "%s", kUsage);
  return 2;
}

}  // namespace tools
