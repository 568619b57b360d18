// Remote update suggestions ("version_suggestions") to their reader: a list, an empty list or
// none, never an exception.
#include <string>

#include "economy/store_update/store_getters.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::World world;
  const std::string text(fuzz::Text(data, size));
  if (auto list = ZarnModule::StoreUpdateFirebase::FirebaseVersionSuggestionsGetter::Parse(text))
    for (const auto& s : *list) (void)s.GetUpdatePriority();
  return 0;
}
