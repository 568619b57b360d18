#pragma once
// Argument helpers of the `ui` kit commands: options, numbers and point lists; bad input is a
// BadInput that Guard turns into one line on stderr and exit code 2.
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/tools/tools.h"
#include "engine/core/math.h"

namespace tools::kit {

struct BadInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Options with a value (`valued`), flags without one, and positional arguments.
struct Options {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  std::set<std::string> flags;
  Options(const Args& args, const std::set<std::string>& valued, const std::set<std::string>& flagNames);
  const std::string& Need(const std::string& key) const;
  bool Has(const std::string& key) const { return values.count(key) || flags.count(key); }
  float NumberOr(const std::string& key, float fallback) const;
  int WholeOr(const std::string& key, int fallback) const;
};

float Number(const std::string& text, const std::string& what);
int Whole(const std::string& text, const std::string& what);
// "x,y;x,y;..." (at least one pair).
std::vector<engine::Vector2> Pairs(const std::string& text, const std::string& what);
// Runs body; a BadInput prints "ui <command>: <reason>" and gives 2.
int Guard(const char* command, const std::function<int()>& body);

}  // namespace tools::kit
