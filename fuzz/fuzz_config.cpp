// Configuration resource texts to the two readers: the module settings dictionary (then a
// lookup of every key as each supported type) and the platform configuration table. Each may
// refuse a text with an exception of the standard library, as its contract says, and nothing else.
#include <stdexcept>
#include <string>

#include "engine/core/world.h"
#include "foundation/config/configuration.h"
#include "foundation/startup/platform_context.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using ZarnModule::ConfigurationSystem::Configuration;
  engine::World world;
  const std::string text(fuzz::Text(data, size));
  try {
    Configuration::SetDictionaryFromJson(text);
  } catch (const std::exception&) {
    if (Configuration::IsLoaded()) fuzz::Fail("a refused text left settings loaded");
  }
  if (Configuration::IsLoaded()) {
    for (const auto& [key, value] : Configuration::dictionary()->items()) {
      (void)Configuration::Get<bool>(key, false);
      (void)Configuration::Get<int>(key, 0);
      (void)Configuration::Get<float>(key, 0);
      (void)Configuration::Get<std::string>(key, "");
    }
  }
  try {
    (void)ZarnPlatform::Core::ConfigurationTable::FromJson(text);
  } catch (const std::exception&) {
  }
  return 0;
}
