// pipepuzzle-tools prefs dump [--store FILE]: every key of a preference store with its type and
// value, one a line, sorted by key: "<key>\t<type>\t<value>". Keys and texts are written as
// the inside of JSON strings (without the quotes), so each entry stays on one line and
// parses as JSON. The store is read through a read-only view: a
// corrupt store or a file of another kind exits with 2, and no file changes.
#include <cstdio>
#include <string>

#include "app/tools/text.h"
#include "app/tools/tools.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/util/format.h"

namespace tools {

namespace {

// The inside of a JSON string: JSON's escapes, other control characters as \u00XX, and each
// byte that is not part of well-formed UTF-8 as \u00XX of its value.
std::string JsonText(const std::string& s) {
  std::string out;
  auto code = [&](unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04x", c);
    out += buf;
  };
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      if (const size_t n = Utf8Length(s, i)) {
        out.append(s, i, n);
        i += n;
      } else {
        code(c);
        ++i;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) code(c);
        else out += static_cast<char>(c);
    }
    ++i;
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
    else text = JsonText(std::get<std::string>(value));
    std::printf("%s\t%s\t%s\n", JsonText(key).c_str(), engine::PrefsStore::TypeName(value), text.c_str());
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
