#include "app/tools/ui_kit_args.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace tools::kit {

Options::Options(const Args& args, const std::set<std::string>& valued,
                 const std::set<std::string>& flagNames) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (valued.count(a)) {
      if (i + 1 >= args.size()) throw BadInput(a + " needs a value");
      values[a] = args[++i];
    } else if (flagNames.count(a)) {
      flags.insert(a);
    } else if (a.size() > 2 && a.starts_with("--")) {
      throw BadInput("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
}

const std::string& Options::Need(const std::string& key) const {
  auto it = values.find(key);
  if (it == values.end()) throw BadInput(key + " is required");
  return it->second;
}

float Options::NumberOr(const std::string& key, float fallback) const {
  auto it = values.find(key);
  return it == values.end() ? fallback : Number(it->second, key);
}

int Options::WholeOr(const std::string& key, int fallback) const {
  auto it = values.find(key);
  return it == values.end() ? fallback : Whole(it->second, key);
}

float Number(const std::string& text, const std::string& what) {
  float v = 0;
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    throw BadInput(what + ": '" + text + "' is not a number");
  return v;
}

int Whole(const std::string& text, const std::string& what) {
  const float v = Number(text, what);
  if (v != std::floor(v) || std::abs(v) > 1e9f)
    throw BadInput(what + ": '" + text + "' is not a whole number");
  return static_cast<int>(v);
}

std::vector<engine::Vector2> Pairs(const std::string& text, const std::string& what) {
  std::vector<engine::Vector2> out;
  std::stringstream in(text);
  for (std::string pair; std::getline(in, pair, ';');) {
    const auto comma = pair.find(',');
    if (comma == std::string::npos) throw BadInput(what + ": '" + pair + "' is not x,y");
    out.push_back({Number(pair.substr(0, comma), what), Number(pair.substr(comma + 1), what)});
  }
  if (out.empty() || text.back() == ';') throw BadInput(what + ": '" + text + "' is not a list of x,y pairs");
  return out;
}

int Guard(const char* command, const std::function<int()>& body) {
  try {
    return body();
  } catch (const BadInput& e) {
    std::fprintf(stderr, "ui %s: %s\n", command, e.what());
    return 2;
  }
}

}  // namespace tools::kit
