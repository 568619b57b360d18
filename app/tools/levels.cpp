// pipepuzzle-tools levels dump FILE | levels build SRC_DIR_OR_JSON OUT.bin

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "app/tools/cli.h"
#include "app/tools/level_source.h"
#include "app/tools/tools.h"
#include "engine/core/json_write.h"
#include "engine/core/world.h"
#include "puzzle/data/data_builder.h"

namespace tools {

namespace {

// Error lines quote source text; control characters and bytes that are not UTF-8 are written as
// \xHH (a backslash doubled) so that no raw input byte reaches the terminal.
std::string Printable(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    // Taken as unsigned because a plain char may be signed, and then bytes from 0x80 up would be
    // negative and fail the range tests below.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const std::size_t n = engine::Utf8Length(s, i);
      // U+0080 to U+009F are control characters although they are valid UTF-8, encoded as c2 80 to
      // c2 9f. The pair c2 9b is therefore not copied: c2 is written as \xc2, the loop moves on by
      // one byte, and 9b, which cannot start a character, becomes \x9b. Reading s[i + 1] is in
      // range because n is 2.
      const bool c1Control = n == 2 && c == 0xc2 && static_cast<unsigned char>(s[i + 1]) < 0xa0;
      if (n > 0 && !c1Control) {
        out.append(s, i, n);
        i += n;
        continue;
      }
    } else if (c >= 0x20 && c != 0x7f && c != '\\') {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c == '\\') {
      out += "\\\\";
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
    ++i;
  }
  return out;
}

// The path with its links resolved, as far as it exists, and no trailing separator.
std::filesystem::path Resolved(const std::filesystem::path& p, std::error_code& ec) {
  auto r = std::filesystem::weakly_canonical(p, ec);
  // A path such as /data/levels/ has an empty last element, which would spoil the
  // element-by-element comparison in OutputClash. Its parent path is /data/levels.
  return r.has_filename() ? r : r.parent_path();
}

// Why OUT may not be written (the rename would replace the source or a file in its folder);
// empty when it may.
std::string OutputClash(const std::filesystem::path& src, const std::filesystem::path& out) {
  const std::string source = Printable(src.string());
  std::error_code ec;
  const auto s = Resolved(src, ec);
  if (!ec) {
    const auto o = Resolved(out, ec);
    if (!ec) {
      // Equality is tested first because equal paths would also pass the folder test below and get
      // the wrong message.
      if (o == s) return "is the source " + source;
      // The comparison goes by whole path elements, not characters. With the source /data/levels,
      // the output /data/levels/a.bin matches to the end of the source and is refused, while
      // /data/levels2/a.bin differs at the last element and is allowed.
      if (std::filesystem::is_directory(s, ec) && std::mismatch(s.begin(), s.end(), o.begin(), o.end()).first == s.end())
        return "lies inside the source folder " + source;
      return {};
    }
  }
  // Reached when either path fails to resolve. A clash that cannot be ruled out counts as one, so
  // Build writes nothing.
  return "cannot be checked against the source " + source + " (" + ec.message() + ")";
}

// Returns 2 for a file that is not regular, is larger than 64 MiB, cannot be opened or does not
// decode. JSON reaches stdout only after the whole file has been decoded.
int Dump(const std::string& file) {
  std::error_code ec;
  // Checked before the open: opening a FIFO waits for a writer.
  const bool regular = std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) <= (64u << 20) && !ec;
  std::ifstream in;
  if (regular) in.open(file, std::ios::binary);
  if (!regular || !in) {
    std::fprintf(stderr, "levels dump: %s cannot be read\n", file.c_str());
    return 2;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  engine::World world;  // the tree's holders live in it
  // Declared after the world so that it is destroyed first, while the holders it relies on still
  // exist.
  std::shared_ptr<Data::Root> root;
  try {
    root = Data::DataBuilder::Deserialize<Data::Root>(bytes.str());
  } catch (const Data::DataFormatError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  std::cout << engine::JsonDump(levels::DumpRoot(*root)) << "\n";
  return 0;
}

// Every check comes before the write, so refused input leaves an existing output as it was.
// Refusals return 2 and a failed write returns 1.
int Build(const std::string& src, const std::string& out) {
  if (const std::string clash = OutputClash(src, out); !clash.empty()) {
    std::fprintf(stderr, "levels build: %s %s, nothing written\n", Printable(out).c_str(), clash.c_str());
    return 2;
  }
  pb::Data::Root root;
  std::vector<std::string> errors;
  levels::LoadSources(src, root, errors);
  // The checks run only on sources that loaded without errors, since a partly filled root would
  // add errors that merely follow from the first ones.
  if (errors.empty()) levels::CheckRoot(root, errors);
  if (!errors.empty()) {
    for (const auto& e : errors) std::fprintf(stderr, "levels build: %s\n", Printable(e).c_str());
    std::fprintf(stderr, "levels build: refused %s, %s not written\n", Printable(src).c_str(),
                 Printable(out).c_str());
    return 2;
  }
  const std::string bytes = root.SerializeAsString();
  if (std::string why; !LevelSources::WriteBeside(out, bytes, why)) {
    std::fprintf(stderr, "levels build: %s\n", why.c_str());
    return 1;
  }
  // Levels are summed over the packs: packs of 10 and 12 levels are reported as 2 packs, 22
  // levels.
  int levelCount = 0;
  for (const auto& p : root.packs()) levelCount += p.levels_size();
  std::printf("wrote %s: %d packs, %d levels, %zu bytes\n", out.c_str(), root.packs_size(), levelCount,
              bytes.size());
  return 0;
}

}  // namespace

int RunLevelsGenerate(const Args& args);
int RunLevelsJoin(const Args& args);
int RunLevelsCheck(const Args& args);

// Options given as texts, back into "--name value" words for a tool that reads them itself.
struct Passed {
  // The pointers refer to options and variables owned by RunLevels, so a Passed must not outlive
  // that call. Words() is meaningful only after parsing. It puts values before flags whatever
  // order was typed: "--json --width 5" comes back as "--width", "5", "--json". Options that were
  // not given are left out, so the receiving tool can tell them from given ones.
  std::vector<std::pair<CLI::Option*, std::string*>> values;
  std::vector<std::pair<CLI::Option*, bool*>> flags;
  Args Words() const {
    Args out;
    for (const auto& [o, v] : values)
      if (o->count()) out.insert(out.end(), {o->get_name(), *v});
    for (const auto& [o, f] : flags)
      if (*f) out.push_back(o->get_name());
    return out;
  }
};

int RunLevels(const Args& args) {
  auto app = cli::Make("levels", "Level data: dump, build, generate, join and check.");
  app->require_subcommand(1);
  std::string file, src, out, project, dataset;
  bool json = false;
  auto* dump = app->add_subcommand("dump", "a level data resource as JSON");
  dump->add_option("FILE", file, "a level data file")->required()->check(cli::RegularFile);
  auto* build = app->add_subcommand("build", "a level data resource from JSON level sources");
  build->add_option("SRC_DIR_OR_JSON", src, "a data folder, a folder of *.json files or one file")->required();
  build->add_option("OUT.bin", out, "the level data written (its folder is made)")->required();
  auto* check = app->add_subcommand("check", "the validators' lines on a level data file or its sources");
  check->add_option("FILE", file, "a level data file or a source folder")->required();
  check->add_option("--project", project, "the project whose assets/levels the validators read")->check(cli::Directory);
  check->add_option("--dataset", dataset, "the data set");
  check->add_flag("--json", json, "one JSON object a line");

  // generate and join read their numbers themselves: a refusal is a JSON line.
  std::map<std::string, std::string> texts;
  // The options keep references to the entries of both maps. Map entries stay where they are when
  // more are added, which a growing vector would not guarantee.
  std::map<std::string, bool> switches;
  Passed generatePassed, joinPassed;
  auto text = [&](CLI::App* sub, Passed& passed, const std::string& name, const std::string& type, const std::string& what) {
    // The subcommand's name is part of the key because generate and join share option names:
    // "generate--width" and "join--width" hold separate texts.
    passed.values.emplace_back(sub->add_option(name, texts[sub->get_name() + name], what)->type_name(type), &texts[sub->get_name() + name]);
  };
  auto flag = [&](CLI::App* sub, Passed& passed, const std::string& name, const std::string& what) {
    passed.flags.emplace_back(sub->add_flag(name, switches[sub->get_name() + name], what), &switches[sub->get_name() + name]);
  };
  auto* generate = app->add_subcommand("generate", "levels from the generator, as sources or JSON lines");
  // The range and the REQUIRED mark are help text only, with no check attached, so a width of 300
  // passes the parser and reaches RunLevelsGenerate as the text "300".
  text(generate, generatePassed, "--width", "INT:1..256", "the board's width (REQUIRED)");
  text(generate, generatePassed, "--height", "INT:1..256", "the board's height (REQUIRED)");
  text(generate, generatePassed, "--min", "INT:-1000..1000", "the fewest lines (REQUIRED)");
  text(generate, generatePassed, "--max", "INT:-1000..1000", "the most lines (REQUIRED)");
  text(generate, generatePassed, "--count", "INT:0..100000", "levels (REQUIRED)");
  text(generate, generatePassed, "--seed", "INT:0..9223372036854775807", "the generator's seed");
  text(generate, generatePassed, "--max-trials", "INT:1..100000000", "trials per level");
  text(generate, generatePassed, "--pack", "TEXT", "the pack's name");
  text(generate, generatePassed, "--log", "TEXT", "combine,pieces,detail,failed,concat");
  text(generate, generatePassed, "--out", "DIR", "the folder of the sources written");
  flag(generate, generatePassed, "--json", "JSON lines instead of --out");
  auto* join = app->add_subcommand("join", "the line joiner on lines of a board");
  text(join, joinPassed, "--width", "INT:1..256", "the board's width (REQUIRED)");
  text(join, joinPassed, "--height", "INT:1..256", "the board's height (REQUIRED)");
  text(join, joinPassed, "--lines", "JSON", "the lines, [[cell, ...], ...] (REQUIRED)");
  text(join, joinPassed, "--passes", "INT:0..100000", "join passes");
  text(join, joinPassed, "--seed", "INT:0..9223372036854775807", "the joiner's seed");
  for (const char* mode : {"--pair", "--side", "--apart", "--turns"}) flag(join, joinPassed, mode, "the operation (one of four)");
  // A value from Parse is an exit code that ends the run here. The variables bound above hold the
  // user's input only after this line.
  if (auto code = cli::Parse(*app, args)) return *code;
  if (generate->parsed()) return RunLevelsGenerate(generatePassed.Words());
  if (join->parsed()) return RunLevelsJoin(joinPassed.Words());
  if (dump->parsed()) return Dump(file);
  if (build->parsed()) return Build(src, out);
  // Only check is left, since one subcommand is required and the other four have returned. Its
  // words are rebuilt with FILE first, and empty options are dropped.
  Args checkArgs{file};
  if (!project.empty()) checkArgs.insert(checkArgs.end(), {"--project", project});
  if (!dataset.empty()) checkArgs.insert(checkArgs.end(), {"--dataset", dataset});
  if (json) checkArgs.push_back("--json");
  return RunLevelsCheck(checkArgs);
}

}  // namespace tools
