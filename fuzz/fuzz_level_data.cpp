// Level data resource bytes to the reader. What it reads, dumped as `levels dump` prints it,
// is a level source that builds back into a resource the reader reads to the same dump.
#include <string>
#include <vector>

#include "app/tools/level_source.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_support.h"
#include "puzzle/data/data_builder.h"

namespace {

std::string DumpText(const Data::Root& root) {
  return tools::levels::DumpRoot(root).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::World world;  // the tree's holders live in it
  std::shared_ptr<Data::Root> root;
  try {
    root = Data::DataBuilder::Deserialize<Data::Root>(fuzz::Text(data, size));
  } catch (const Data::DataFormatError&) {
    return 0;
  }
  if (!root) fuzz::Fail("the reader returned no root and no error");
  const std::string dump = DumpText(*root);

  const auto dir = fuzz::FreshDir("level-data");
  fuzz::WriteFile(dir / "dump.json", dump);
  pb::Data::Root built;
  std::vector<std::string> errors;
  tools::levels::LoadSources(dir / "dump.json", built, errors);
  if (!errors.empty()) fuzz::Fail("the dump does not build back: " + errors.front());
  std::shared_ptr<Data::Root> again;
  try {
    again = Data::DataBuilder::Deserialize<Data::Root>(built.SerializeAsString());
  } catch (const Data::DataFormatError& e) {
    fuzz::Fail(std::string("the rebuilt resource does not read: ") + e.what());
  }
  if (DumpText(*again) != dump) fuzz::Fail("the rebuilt resource reads differently:\n" + dump + "\n" + DumpText(*again));
  return 0;
}
