// pipepuzzle-tools levels dump FILE | levels build SRC_DIR_OR_JSON OUT.bin
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/tools/level_source.h"
#include "app/tools/tools.h"
#include "engine/core/world.h"
#include "puzzle/data/data_builder.h"

namespace tools {

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pipepuzzle-tools levels dump FILE\n       pipepuzzle-tools levels build "
               "SRC_DIR_OR_JSON OUT.bin\n");
  return 2;
}

int Dump(const std::string& file) {
  std::error_code ec;
  std::ifstream in(file, std::ios::binary);
  if (!std::filesystem::is_regular_file(file, ec) || !in) {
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
  std::cout << levels::DumpRoot(*root).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

int Build(const std::string& src, const std::string& out) {
  pb::Data::Root root;
  std::vector<std::string> errors;
  levels::LoadSources(src, root, errors);
  if (errors.empty()) levels::CheckRoot(root, errors);
  if (!errors.empty()) {
    for (const auto& e : errors) std::fprintf(stderr, "levels build: %s\n", e.c_str());
    std::fprintf(stderr, "levels build: refused %s, %s not written\n", src.c_str(), out.c_str());
    return 2;
  }
  const std::string bytes = root.SerializeAsString();
  // Written beside the target and renamed over it, so readers never see half a file.
  const std::filesystem::path target(out);
  const std::filesystem::path tmp = target.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f.flush()) {
      std::fprintf(stderr, "levels build: cannot write %s\n", tmp.c_str());
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    std::fprintf(stderr, "levels build: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
    std::filesystem::remove(tmp, ec);
    return 1;
  }
  int levelCount = 0;
  for (const auto& p : root.packs()) levelCount += p.levels_size();
  std::printf("wrote %s: %d packs, %d levels, %zu bytes\n", out.c_str(), root.packs_size(), levelCount,
              bytes.size());
  return 0;
}

}  // namespace

int RunLevels(const Args& args) {
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
  if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
  return Usage();
}

}  // namespace tools
