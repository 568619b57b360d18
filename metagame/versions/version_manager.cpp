/*
 * Turns a dotted version text into one weighted number and supplies the installed and running
 * version texts that the header's comparisons feed into it.
 */
#include "metagame/versions/version_manager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "foundation/runtime/native_interface.h"
#include "foundation/startup/profile.h"

int VersionManager::VersionStr2Int(const std::string& version) {
  static constexpr int64_t kWeights[] = {10000, 100, 1};
  int64_t total = 0;  // wide, so an absurd part cannot overflow
  size_t start = 0;
  // The inclusive bound gives an empty text one empty part, which from_chars rejects, so it adds
  // 0.
  for (int part = 0; start <= version.size(); ++part) {
    size_t end = version.find('.', start);
    if (end == std::string::npos) end = version.size();
    if (part < 3) {
      int value = 0;
      const auto [ptr, ec] = std::from_chars(version.data() + start, version.data() + end, value);
      // "1.12.3" adds 10000, 1200 and 3 for 11203; "1.2b.3" gives 10003, since "2b" is not read to
      // its end.
      if (ec == std::errc() && ptr == version.data() + end) total += value * kWeights[part];
    }
    start = end + 1;
  }
  return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
}

std::string VersionManager::InstalledVersion() { return Ombrix::Profile::InstallVersion(); }

std::string VersionManager::CurrentVersion() { return NativeInterface::GetBundleVersion(); }
