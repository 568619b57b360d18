// The level-source folder form of `levels build`: the input cut at lines "--- NAME" into the
// files of a data folder (MASTER/packs.txt, MASTER/<name>_package.txt, MASTERwalls.txt and any
// other name inside the folder), then the converter and the consistency checks.
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/level_source.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = fuzz::FreshDir("level-folder");
  std::filesystem::create_directories(dir / "MASTER");
  std::istringstream in{std::string(fuzz::Text(data, size))};
  std::string name = "MASTER/packs.txt", text, line;
  auto flush = [&] {
    // Names stay inside the folder: no root, no "..".
    const std::filesystem::path rel(name);
    bool inside = !rel.empty() && rel.is_relative();
    for (const auto& part : rel) inside = inside && part != "..";
    if (inside) {
      std::error_code ec;
      std::filesystem::create_directories((dir / rel).parent_path(), ec);
      fuzz::WriteFile(dir / rel, text);
    }
    text.clear();
  };
  while (std::getline(in, line)) {
    if (line.rfind("--- ", 0) == 0) {
      flush();
      name = line.substr(4);
    } else {
      text += line + "\n";
    }
  }
  flush();
  pb::Data::Root root;
  std::vector<std::string> errors;
  tools::levels::LoadSources(dir, root, errors);
  if (errors.empty()) tools::levels::CheckRoot(root, errors);
  return 0;
}
