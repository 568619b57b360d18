// A stored record text to the reader of every saved record type. A text that reads gives a
// record whose own text reads back to the same record; one that does not gives a fresh record.
#include <string>

#include "engine/core/world.h"
#include "foundation/data/json_record.h"
#include "fuzz/fuzz_support.h"
#include "puzzle/data/level_data.h"

namespace {

template <class Holder>
void Check(const std::string& text, const char* type) {
  using Record = std::decay_t<decltype(std::declval<Holder&>().record())>;
  Holder first;
  first.key = "fuzz";
  if (!first.LoadContextFromJson(text)) {
    if (!(first.record() == Record{})) fuzz::Fail(std::string(type) + ": an unreadable text left a record that is not fresh");
    return;
  }
  const std::string saved = OrderedJson(first.record()).dump();
  Holder second;
  second.key = "fuzz";
  if (!second.LoadContextFromJson(saved)) fuzz::Fail(std::string(type) + ": its own text does not read: " + saved);
  if (!(second.record() == first.record())) fuzz::Fail(std::string(type) + ": read back differently: " + saved);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::World world;
  const std::string text(fuzz::Text(data, size));
  Check<Data::GameData>(text, "SaveData");
  Check<Data::Level>(text, "LevelRecord");
  Check<Data::Package>(text, "PackageRecord");
  return 0;
}
