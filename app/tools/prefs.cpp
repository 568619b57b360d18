// pipepuzzle-tools prefs dump [--store FILE]: every key of a preference store with its type and
// value, one a line, sorted by key: "<key>\t<type>\t<value>". Keys and texts are written as
// the inside of JSON strings (without the quotes), so each entry stays on one line and
// parses as JSON. The store is read through a read-only view: a
// corrupt store or a file of another kind exits with 2, and no file changes.
#include <cstdio>
#include <string>

#include "app/tools/cli.h"
#include "app/tools/tools.h"
#include "engine/core/json_write.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/format.h"

namespace tools {

namespace {

int Dump(const std::filesystem::path& store) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(store, ec)) {
    std::fprintf(stderr, "prefs dump: %s: no such preference store\n", store.c_str());
    return 2;
  }
  engine::PrefsStore prefs(store, engine::PrefsStore::Mode::ReadOnly);
  if (!prefs.IsOpen()) {
    // The store's reasons start with the same words; say them once.
    std::string why = prefs.error();
    using Problem = engine::PrefsStore::Problem;
    const char* says = prefs.problem() == Problem::NotAStore ? "is not a preference store"
                       : prefs.problem() == Problem::Corrupt ? "is a corrupt preference store"
                                                             : "cannot be read";
    for (const std::string lead : {"not a preference store: ", "corrupt preference store: "})
      if (why.starts_with(lead)) why.erase(0, lead.size());
    std::fprintf(stderr, "prefs dump: %s %s (%s)\n", store.c_str(), says, why.c_str());
    return 2;
  }
  for (const auto& [key, value] : prefs.values()) {
    std::string text;
    if (auto* i = std::get_if<int32_t>(&value)) text = std::to_string(*i);
    else if (auto* f = std::get_if<float>(&value)) text = foundation::ToInvariantString(*f);
    else text = engine::JsonText(std::get<std::string>(value));
    std::printf("%s\t%s\t%s\n", engine::JsonText(key).c_str(), engine::PrefsStore::TypeName(value), text.c_str());
  }
  return 0;
}

}  // namespace

int RunPrefs(const Args& args) {
  auto app = cli::Make("prefs", "The saved preferences.");
  app->require_subcommand(1);
  auto* dump = app->add_subcommand("dump", "every saved preference (key, type, value), sorted, one a line");
  std::string store = engine::PrefsStore::DefaultPath().string();
  dump->add_option("--store", store, "the preference store (else the game's)");
  if (auto code = cli::Parse(*app, args)) return *code;
  return Dump(store);
}

}  // namespace tools
