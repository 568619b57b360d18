// Arbitrary file bytes as the preference store. Opened read-only it changes nothing; opened for
// writing, a save that returns true is all there on the next open, with what was there before.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/prefs/prefs_store.h"
#include "fuzz/fuzz_support.h"

namespace {

using engine::PrefsStore;

// Values of different types differ, and the index check also keeps std::get from throwing. Floats
// are compared by their bits, which tells 0.0 from -0.0, and any two NaNs count as the same
// although == would say otherwise.
bool Same(const PrefsStore::Value& a, const PrefsStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof fb) == 0 || (std::isnan(*fa) && std::isnan(fb));
  }
  return a == b;
}

std::string Read(const std::filesystem::path& file) {
  // Binary mode keeps line ends untranslated, so the comparison sees the exact bytes.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = fuzz::FreshDir("prefs-store");
  const auto file = dir / "prefs.db";
  const std::string bytes(fuzz::Text(data, size));
  fuzz::WriteFile(file, bytes);
  {
    // The scope closes this view before the file is read again and opened for writing.
    PrefsStore view(file, PrefsStore::Mode::ReadOnly);
    (void)view.values();
  }
  if (Read(file) != bytes) fuzz::Fail("a read-only open changed the file");

  std::map<std::string, PrefsStore::Value> expected;
  {
    PrefsStore store(file);
    // One key for each value type, added to whatever the store read from the input.
    store.SetInt("fuzz.int", static_cast<int32_t>(size));
    store.SetFloat("fuzz.float", 0.5f);
    store.SetString("fuzz.text", bytes.substr(0, 64));
    // Only a save that reports success promises anything, so a refused one ends the run quietly.
    if (!store.Save()) return 0;
    // Copied out because the store is destroyed before the file is reopened.
    expected = store.values();
  }
  PrefsStore reopened(file);
  if (!reopened.IsOpen()) fuzz::Fail("a store that saved does not open: " + reopened.error());
  for (const auto& [key, value] : expected) {
    const auto it = reopened.values().find(key);
    if (it == reopened.values().end() || !Same(it->second, value)) fuzz::Fail("a saved value is lost: " + key);
  }
  return 0;
}
