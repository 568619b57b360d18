// pipepuzzle-tools prefs dump [--store FILE]: every key of a preference store with its type and
// value, one a line, sorted by key: "<key>\t<type>\t<value>". Control characters and
// backslashes in keys and texts are escaped so each entry stays on one line.
#include <cstdio>
#include <string>

#include "app/tools/tools.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/format.h"

namespace tools {

namespace {

std::string Escape(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

int Dump(const Args& args) {
  std::filesystem::path store = engine::PrefsStore::DefaultPath();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--store" && i + 1 < args.size()) {
      store = args[++i];
    } else {
      std::fprintf(stderr, "usage: pipepuzzle-tools prefs dump [--store FILE]\n");
      return 2;
    }
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(store, ec)) {
    std::fprintf(stderr, "prefs dump: %s: no such preference store\n", store.c_str());
    return 2;
  }
  engine::PrefsStore prefs(store, engine::PrefsStore::Mode::ReadOnly);
  if (!prefs.IsOpen()) {
    // The store's reasons start with the same words; say them once.
    std::string why = prefs.error();
    if (const std::string lead = "not a preference store: "; why.starts_with(lead)) why.erase(0, lead.size());
    std::fprintf(stderr, "prefs dump: %s is not a preference store (%s)\n", store.c_str(), why.c_str());
    return 2;
  }
  for (const auto& [key, value] : prefs.values()) {
    std::string text;
    if (auto* i = std::get_if<int32_t>(&value)) text = std::to_string(*i);
    else if (auto* f = std::get_if<float>(&value)) text = foundation::ToInvariantString(*f);
    else text = Escape(std::get<std::string>(value));
    std::printf("%s\t%s\t%s\n", Escape(key).c_str(), engine::PrefsStore::TypeName(value), text.c_str());
  }
  return 0;
}

}  // namespace

int RunPrefs(const Args& args) {
  if (!args.empty() && args[0] == "dump") return Dump(Args(args.begin() + 1, args.end()));
  std::fprintf(stderr, "usage: pipepuzzle-tools prefs dump [--store FILE]\n");
  return 2;
}

}  // namespace tools
