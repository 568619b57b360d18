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
#include "app/tools/cli.h"
#include "app/tools/tools.h"
#include "foundation/runtime/debugger.h"
#include "engine/core/json_write.h"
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

// Starts the localisation in a fresh world and prints what it returns, either for a list of keys
// or for a change of language. RunLoc parses the arguments and calls Lookup or ChangeLanguage.
// Both resolve language names first, so a bad name exits with 2 before a world exists. They then
// take the log sink, create the world and set the device language before the localisation starts.
// The log collector is declared before the world and so is destroyed after it, which keeps the
// sink valid while the world shuts down.
bool Language(const std::string& name, DeviceLanguage& out) {
  if (engine::TryParseSystemLanguage(name, out)) return true;
  std::fprintf(stderr, "loc: bad language %s\n", name.c_str());
  return false;
}

// Collects log lines in memory. Take() hands over the lines gathered since the last call and
// leaves the list empty, which is how Lookup assigns lines to single keys. The sink holds this, so
// the object must stay where it was built.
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
    // With exceptions off, malformed text gives a discarded value, which is not an array. Such a
    // resource is skipped and gets no entry.
    auto j = nlohmann::json::parse(r.text(), nullptr, false);
    if (!j.is_array()) continue;
    nlohmann::ordered_json t;
    t["name"] = r.path;
    t["languages"] = nlohmann::json::array();
    int rows = 0;
    for (const auto& row : j) {
      if (!row.is_object() || !row.contains("key")) continue;
      // The row with the key "Language" is the header whose values name the columns; other keyed
      // rows are counted as texts. A header with two values and three further rows gives two
      // languages and rows 3.
      if (row["key"] != "Language") {
        ++rows;
        continue;
      }
      for (const auto& v : row.value("values", nlohmann::json::array())) {
        // A value that is not a string stays Unknown but is still added, so the list keeps one
        // entry per column, in column order.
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

int Lookup(const std::string& languageName, const std::vector<std::string>& keys, const std::string& resources) {
  DeviceLanguage language;
  if (!Language(languageName, language)) return 2;
  LogLines log;
  engine::World::Options options;
  // An explicit folder wins; otherwise the world's default root is handed to GameResourcesOr to
  // choose from.
  options.resourcesRoot = resources.empty() ? GameResourcesOr(options.resourcesRoot) : std::filesystem::path(resources);
  engine::World world(options);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  // Must come before Initialize(), so that the localisation starts with LANGUAGE already in place.
  engine::Application::Settings().systemLanguage = language;
  LocalizationHelper::Initialize();
  nlohmann::ordered_json head;
  head["tables"] = Tables();
  // Taking the lines here separates those of the start-up and of reading the tables from those of
  // the first key.
  head["log"] = log.Take();
  std::printf("%s\n", engine::JsonDump(head).c_str());
  for (const auto& key : keys) {
    nlohmann::ordered_json j;
    j["key"] = key;
    j["text"] = LocalizationHelper::GetString(key);
    std::string stored;
    // The output records the call's result; the text written to the local variable is not printed.
    j["stored"] = LocalizationHelper::TryGetString(key, stored);
    auto* go = world.CreateGameObject(key);
    // The text component is added first, so it is already on the object when the localising
    // component arrives. Its text is read straight afterwards, with no frame run in between.
    auto* text = go->AddComponent<engine::RichText>();
    go->AddComponent<ZarnModule::Localization::LocalizationText>();
    j["shown"] = text->text;
    // Destroyed only after the text is read, since text points into this object, and before
    // Take(), so lines logged by the removal belong to this key. No object is carried over to the
    // next key.
    world.DestroyImmediate(go);
    j["log"] = log.Take();
    std::printf("%s\n", engine::JsonDump(j).c_str());
  }
  return 0;
}

class Listener : public ZarnModule::Localization::ILocalizationListener {
 public:
  // Starts as an empty array, so a run without notifications prints [] and not null. Each
  // notification adds one [old, new] pair, in the order received.
  nlohmann::json notified = nlohmann::json::array();
  void OnChangeLanguage(DeviceLanguage o, DeviceLanguage n) override {
    notified.push_back({engine::ToString(o), engine::ToString(n)});
  }
};

int ChangeLanguage(const std::string& store, const std::string& systemName, const std::string& changeName,
                   bool localeInit, const std::string& resources) {
  // Empty optionals mean the option was not given: the device language then keeps the world's
  // default, and no change is made after the start.
  std::optional<DeviceLanguage> system, change;
  DeviceLanguage l;
  if (!systemName.empty()) {
    if (!Language(systemName, l)) return 2;
    system = l;
  }
  if (!changeName.empty()) {
    if (!Language(changeName, l)) return 2;
    change = l;
  }
  LogLines log;
  engine::World::Options options;
  options.resourcesRoot = resources.empty() ? GameResourcesOr(options.resourcesRoot) : std::filesystem::path(resources);
  // The world keeps its preferences at this path, so a value already saved there can take part in
  // the start, and "saved" below is read from the same store.
  options.prefsPath = store;
  engine::World world(options);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  if (system) engine::Application::Settings().systemLanguage = *system;
  Listener listener;
  // Registered before the start, so a notification sent during start-up is recorded as well as one
  // from the later change. The listener is a local object and must be removed before this function
  // returns.
  LocalizationHelper::AddListener(&listener);
  // The two starts are alternatives: the director's replaces the plain Initialize() and is not run
  // on top of it.
  if (localeInit) Director::LocaleInit();
  else LocalizationHelper::Initialize();
  if (change) LocalizationHelper::ChangeLanguage(*change);
  LocalizationHelper::RemoveListener(&listener);
  nlohmann::ordered_json j;
  j["language"] = engine::ToString(LocalizationHelper::GetLanguage());
  const char* key = ZarnModule::Localization::BaseLocalizationManager::currentLanguageKey;
  // A missing key gives null, which keeps "nothing saved" apart from a stored 0.
  j["saved"] = world.prefs().HasKey(key) ? nlohmann::json(world.prefs().GetInt(key)) : nlohmann::json();
  j["notified"] = listener.notified;
  std::printf("%s\n", engine::JsonDump(j).c_str());
  return 0;
}

}  // namespace

int RunLoc(const Args& args) {
  auto app = cli::Make("loc", "The game's texts, one JSON object a line.");
  // Exactly one subcommand is required, so below, when lookup was not parsed, it must have been
  // language.
  app->require_subcommand(1);
  std::string language, resources, store, system, change;
  std::vector<std::string> keys;
  bool localeInit = false;
  auto* lookup = app->add_subcommand("lookup", "the tables, then each key's text with LANGUAGE as the device's");
  lookup->add_option("LANGUAGE", language, "the device's language")->required();
  lookup->add_option("KEY", keys, "texts to look up");
  auto* change_ = app->add_subcommand("language", "starts the localisation and changes the language");
  change_->add_option("--store", store, "the preference store")->required()->check(cli::OutputFile);
  change_->add_option("--system", system, "the device's language");
  change_->add_option("--change", change, "the language changed to");
  change_->add_flag("--locale-init", localeInit, "the start-up director's locale start");
  // Both subcommands write to the same variable, which is unambiguous because only one of them can
  // be given.
  for (auto* sub : {lookup, change_})
    sub->add_option("--resources", resources, "the resources folder (else the game's)")->check(cli::Directory);
  // A value from Parse ends the run with that exit code; an empty result means the arguments are
  // ready to use.
  if (auto code = cli::Parse(*app, args)) return *code;
  if (lookup->parsed()) return Lookup(language, keys, resources);
  return ChangeLanguage(store, system, change, localeInit, resources);
}

}  // namespace tools
