/*
 * Turns a table of commands into CLI11 subcommands and reads their texts as numbers. Declare
 * registers a command tree; during parsing the callback of the command in use stores its address
 * in chosen and copies the given words into one shared Options. The command's code then reads them
 * through the lookups, and a missing or malformed value surfaces as BadInput. The table, the
 * Options and the chosen pointer must outlive the parse.
 */
#include "app/tools/ui_kit_args.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <sstream>

namespace tools::kit {

const std::string& Options::Need(const std::string& key) const {
  auto it = values.find(key);
  if (it == values.end()) throw BadInput(key + " is required");
  return it->second;
}

std::string Options::ValueOr(const std::string& key, const std::string& fallback) const {
  auto it = values.find(key);
  return it == values.end() ? fallback : it->second;
}

float Options::NumberOr(const std::string& key, float fallback) const {
  auto it = values.find(key);
  return it == values.end() ? fallback : Number(it->second, key);
}

int Options::WholeOr(const std::string& key, int fallback) const {
  auto it = values.find(key);
  return it == values.end() ? fallback : Whole(it->second, key);
}

void Declare(CLI::App& parent, const Command& command, Options& parsed, const Command*& chosen) {
  CLI::App* app = parent.add_subcommand(command.name, command.description);
  for (const Command& sub : command.commands) Declare(*app, sub, parsed, chosen);
  if (!command.commands.empty()) {
    // A group ends here: it gets no callback, and words of its own would not be declared.
    app->require_subcommand(1);
    return;
  }
  std::vector<std::pair<const Word*, CLI::Option*>> declared;
  for (const Word& w : command.words) {
    CLI::Option* opt = nullptr;
    switch (w.kind) {
      case Word::kFlag:
        opt = app->add_flag(w.name, w.help);
        break;
      case Word::kList:
        opt = app->add_option(w.name, w.help)->take_all()->type_name("TEXT")->expected(1);
        // Each use takes one value and repeats are all kept, whereas a kValue word keeps its last.
        opt->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        break;
      default:
        opt = app->add_option(w.name, w.help)->type_name("TEXT");
        if (w.kind == Word::kValue) opt->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
    if (w.required) opt->required();
    if (!w.choices.empty()) opt->check(CLI::IsMember(w.choices));
    declared.emplace_back(&w, opt);
  }
  app->callback([&command, &parsed, &chosen, declared] {
    chosen = &command;
    for (const auto& [w, opt] : declared) {
      // Absent words leave no entry, which is what makes the fallbacks of the lookups apply.
      if (!opt->count()) continue;
      if (w->kind == Word::kFlag) {
        parsed.flags.insert(w->name);
      } else if (w->kind == Word::kPositional) {
        parsed.positional.push_back(opt->as<std::string>());
      } else {
        auto all = opt->as<std::vector<std::string>>();
        // A list also stores its last value here, so Need works on it too.
        parsed.values[w->name] = all.back();
        if (w->kind == Word::kList) parsed.lists[w->name] = std::move(all);
      }
    }
  });
}

float Number(const std::string& text, const std::string& what) {
  float v = 0;
  // from_chars accepts no leading plus, so it is skipped.
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
  // The whole text must be used up, so "12px" fails; "inf" and "nan" parse but are not finite.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    throw BadInput(what + ": '" + text + "' is not a number");
  return v;
}

int Whole(const std::string& text, const std::string& what) {
  const float v = Number(text, what);
  // The bound keeps the cast within int. "3.0" and "1e3" count as whole.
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
  // getline drops the empty part after a final ";", so that case is tested here.
  if (out.empty() || text.back() == ';') throw BadInput(what + ": '" + text + "' is not a list of x,y pairs");
  return out;
}

}  // namespace tools::kit
