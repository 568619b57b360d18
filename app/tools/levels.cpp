// pipepuzzle-tools levels dump FILE | levels build SRC_DIR_OR_JSON OUT.bin

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/tools/level_source.h"
#include "engine/core/json_write.h"
#include "app/tools/tools.h"
#include "engine/core/world.h"
#include "puzzle/data/data_builder.h"

namespace tools {

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pipepuzzle-tools levels dump FILE\n       pipepuzzle-tools levels build "
               "SRC_DIR_OR_JSON OUT.bin\n"
               "       pipepuzzle-tools levels generate --width W --height H --min M --max X --count N [--seed S] "
               "[--max-trials T] [--pack NAME] [--log combine,pieces,detail,failed,concat] (--out DIR | --json)\n"
               "       pipepuzzle-tools levels join --width W --height H --lines JSON (--pair | --side | --apart | "
               "--turns) [--passes N] [--seed S]\n"
               "       pipepuzzle-tools levels check FILE [--project DIR] [--dataset D] [--json]\n");
  return 2;
}

// Error lines quote source text; control characters and bytes that are not UTF-8 are written as
// \xHH (a backslash doubled) so that no raw input byte reaches the terminal.
std::string Printable(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const std::size_t n = engine::Utf8Length(s, i);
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
      if (o == s) return "is the source " + source;
      if (std::filesystem::is_directory(s, ec) && std::mismatch(s.begin(), s.end(), o.begin(), o.end()).first == s.end())
        return "lies inside the source folder " + source;
      return {};
    }
  }
  return "cannot be checked against the source " + source + " (" + ec.message() + ")";
}

int Dump(const std::string& file) {
  std::error_code ec;
  std::ifstream in(file, std::ios::binary);
  if (!std::filesystem::is_regular_file(file, ec) || !in || std::filesystem::file_size(file, ec) > (64u << 20) || ec) {
    std::fprintf(stderr, "levels dump: %s cannot be read\n", file.c_str());
    return 2;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  engine::World world;  // the tree's holders live in it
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

int Build(const std::string& src, const std::string& out) {
  if (const std::string clash = OutputClash(src, out); !clash.empty()) {
    std::fprintf(stderr, "levels build: %s %s, nothing written\n", Printable(out).c_str(), clash.c_str());
    return 2;
  }
  pb::Data::Root root;
  std::vector<std::string> errors;
  levels::LoadSources(src, root, errors);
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

int RunLevels(const Args& args) {
  if (!args.empty() && args[0] == "generate") return RunLevelsGenerate(Args(args.begin() + 1, args.end()));
  if (!args.empty() && args[0] == "join") return RunLevelsJoin(Args(args.begin() + 1, args.end()));
  if (!args.empty() && args[0] == "check") return RunLevelsCheck(Args(args.begin() + 1, args.end()));
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
  return Usage();
}

}  // namespace tools
