// Stored date texts to the readers the preferences use: the exact "yyyy-MM-dd HH:mm:ss" form
// and the invariant general form. A date that reads is printed in the same form and reads back
// to the same second.
#include <string>

#include "engine/core/world.h"
#include "foundation/prefs/player_prefs_util.h"
#include "foundation/util/date_time.h"
#include "fuzz/fuzz_support.h"

namespace {

void CheckSame(const foundation::DateTime& a, const foundation::DateTime& b, const std::string& printed) {
  const auto second = foundation::DateTime::kTicksPerSecond;
  if (a.ticks / second != b.ticks / second) fuzz::Fail("a printed date reads back differently: " + printed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::World world;  // local times take the world's zone
  const std::string text(fuzz::Text(data, size));
  const auto& invariant = foundation::Culture::Invariant();

  if (const auto exact = SafeConvertUtil::StringToDateTime(text, PlayerPrefsUtil::DateTimeFormat)) {
    const std::string printed = SafeConvertUtil::DateTimeToString(*exact, PlayerPrefsUtil::DateTimeFormat);
    const auto again = SafeConvertUtil::StringToDateTime(printed, PlayerPrefsUtil::DateTimeFormat);
    if (!again) fuzz::Fail("a printed exact date does not read: " + printed);
    CheckSame(*exact, *again, printed);
  }
  if (const auto general = foundation::Parse(text, invariant)) {
    const std::string printed = foundation::FormatInvariant(*general, "G");
    const auto again = foundation::Parse(printed, invariant);
    if (!again) fuzz::Fail("a printed general date does not read: " + printed);
    CheckSame(*general, *again, printed);
  }
  // The start-up migration reads old stored dates in the current culture.
  (void)foundation::Parse(text, foundation::Culture::Current());
  return 0;
}
