#pragma once
// The `ui` commands: each declares its positionals and options once on the tools' parser
// (app/tools/cli.h), which checks the command line and prints "--help"; the command then reads
// the parsed words from Options. Numbers and lists are checked by the helpers below: bad input is
// a BadInput that RunUi turns into one line on stderr and exit code 2.
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/tools/tools.h"
#include "engine/core/math.h"

namespace CLI {
class App;
}

namespace tools::kit {

struct BadInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The parsed words of one command.
struct Options {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;               // last value of each option given
  std::map<std::string, std::vector<std::string>> lists;   // every value of a repeatable option
  std::set<std::string> flags;
  const std::string& Need(const std::string& key) const;
  bool Has(const std::string& key) const { return values.count(key) || flags.count(key); }
  std::string ValueOr(const std::string& key, const std::string& fallback) const;
  float NumberOr(const std::string& key, float fallback) const;
  int WholeOr(const std::string& key, int fallback) const;
};

// One declared word: a positional (NAME), an option taking a value, a repeatable one, or a flag.
struct Word {
  enum Kind { kPositional, kValue, kList, kFlag };
  const char* name;
  Kind kind;
  const char* help;
  bool required = false;
  std::vector<std::string> choices = {};  // a value must be one of these, when given
};

struct Command {
  const char* name;
  const char* description;
  std::vector<Word> words;
  int (*run)(const Options&) = nullptr;
  std::vector<Command> commands = {};  // a command made of commands (`ui mesh line`)
};

// Declares `command` under `parent`; `chosen` receives its parsed words and the command to run.
void Declare(CLI::App& parent, const Command& command, Options& parsed, const Command*& chosen);

float Number(const std::string& text, const std::string& what);
int Whole(const std::string& text, const std::string& what);
// "x,y;x,y;..." (at least one pair).
std::vector<engine::Vector2> Pairs(const std::string& text, const std::string& what);

}  // namespace tools::kit
