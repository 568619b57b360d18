// JSON level source bytes to the converter of `levels build`, then the consistency checks.
#include <string>
#include <vector>

#include "app/tools/level_source.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = fuzz::FreshDir("level-source");
  fuzz::WriteFile(dir / "source.json", fuzz::Text(data, size));
  pb::Data::Root root;
  std::vector<std::string> errors;
  tools::levels::LoadSources(dir / "source.json", root, errors);
  if (errors.empty()) tools::levels::CheckRoot(root, errors);
  return 0;
}
