// Localisation tables: a JSON table to the localisation strings (then a lookup of every key it
// gave in every language) and a CSV table to the locale reader's row reader.
#include <sstream>
#include <string>

#include "engine/core/world.h"
#include "foundation/prefs/csv_file.h"
#include "fuzz/fuzz_support.h"
#include "presentation/services/localization.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ZarnModule::Localization;
  engine::World world;
  const std::string text(fuzz::Text(data, size));
  LocalizationString strings;
  strings.LoadStringInfosFromJson(text, "fuzz");
  for (const auto& [key, value] : strings.strings) {
    std::string found;
    if (!strings.TryGetString(key.language, key.key, found)) fuzz::Fail("a loaded text is not found");
    (void)strings.GetString(DeviceLanguage::English, key.key);
  }
  std::istringstream in(text);
  CsvFileReader reader(in);
  for (CsvRow row; reader.ReadRow(row);) {
  }
  return 0;
}
