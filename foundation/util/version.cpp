/*
 * Parses, orders, hashes and prints versions. A semantic version is cut out of a text by a regular
 * expression, its three numbers deciding the order while the whole text is kept for printing. The
 * combined version holds that, an integer code or both, and its comparison first tries equality,
 * then whichever parts both sides have. Bad input surfaces as an exception from the constructors,
 * so later calls work on numbers already parsed.
 */
#include "foundation/util/version.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <regex>

#include "foundation/util/format.h"

namespace ZarnModule::Utility {

namespace {

// Callers widen to long long before subtracting, since the difference of two ints can overflow an
// int.
int Sign(long long d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// The pattern limits the length of no number, so one above the int range, such as 2147483648,
// arrives here and is refused with the same exception type as a text without a match.
int ParseDigits(const std::string& digits) {
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size())
    throw std::invalid_argument("Version string is not semVer format! " + digits);
  return value;
}

}  // namespace

// The null check has to sit in the initializer, because building a std::string from a null pointer
// is undefined.
SemanticVersion::SemanticVersion(const char* versionString)
    : SemanticVersion(versionString ? std::string(versionString)
                                    : throw std::invalid_argument("Version string cannot be null!!")) {}

SemanticVersion::SemanticVersion(const std::string& versionString) : versionString_(versionString) {
  // A search, not a full match: "v1.2.3-beta" gives 1, 2, 3. Being static, the pattern is compiled
  // once.
  static const std::regex pattern(R"((\d+)\.(\d+)\.(\d+))");
  std::smatch m;
  if (!std::regex_search(versionString, m, pattern))
    throw std::invalid_argument("Version string is not semVer format! " + versionString);
  major = ParseDigits(m[1].str());
  minor = ParseDigits(m[2].str());
  patch = ParseDigits(m[3].str());
}

int SemanticVersion::CompareTo(const SemanticVersion& other) const {
  if (major != other.major) return Sign(static_cast<long long>(major) - other.major);
  if (minor != other.minor) return Sign(static_cast<long long>(minor) - other.minor);
  return Sign(static_cast<long long>(patch) - other.patch);
}

int SemanticVersion::GetHashCode() const {
  // Unsigned arithmetic makes the multiplications wrap, where signed overflow would be undefined.
  uint32_t h = static_cast<uint32_t>(major);
  h = (h * 397u) ^ static_cast<uint32_t>(minor);
  h = (h * 397u) ^ static_cast<uint32_t>(patch);
  h = (h * 397u) ^ static_cast<uint32_t>(std::hash<std::string>{}(versionString_));
  return static_cast<int>(h);
}

// A present text is parsed even when a code is given, so a bad text throws in either case.
ZarnVersion::ZarnVersion(std::optional<std::string> versionString, std::optional<int> code) : versionCode(code) {
  if (versionString)
    semanticVersion.emplace(*versionString);
  else if (!code)
    throw std::invalid_argument("Both cannot be null!");
}

bool ZarnVersion::Equals(const ZarnVersion& other) const {
  if (HasSemanticVersion() != other.HasSemanticVersion()) return false;
  if (HasSemanticVersion() && semanticVersion->CompareTo(*other.semanticVersion) != 0) return false;
  // Comparing the optionals makes two absent codes equal and an absent one different from any
  // number.
  return versionCode == other.versionCode;
}

int ZarnVersion::CompareTo(const ZarnVersion& other) const {
  if (Equals(other)) return 0;
  const bool semBoth = HasSemanticVersion() && other.HasSemanticVersion();
  const bool codeBoth = HasVersionCode() && other.HasVersionCode();
  if (semBoth && codeBoth) {
    // The code outranks the semantic version: code 5 with 1.0.0 is above code 4 with 2.0.0.
    if (*versionCode != *other.versionCode) return Sign(static_cast<long long>(*versionCode) - *other.versionCode);
    return semanticVersion->CompareTo(*other.semanticVersion);
  }
  if (semBoth) return semanticVersion->CompareTo(*other.semanticVersion);
  if (codeBoth) return Sign(static_cast<long long>(*versionCode) - *other.versionCode);
  // No part is shared from here on: either the sides hold opposite parts, which throws, or one of
  // them is empty, which gives 0.
  const bool onlySem = HasSemanticVersion() && !HasVersionCode();
  const bool onlyCode = HasVersionCode() && !HasSemanticVersion();
  const bool otherOnlySem = other.HasSemanticVersion() && !other.HasVersionCode();
  const bool otherOnlyCode = other.HasVersionCode() && !other.HasSemanticVersion();
  if ((onlySem && otherOnlyCode) || (onlyCode && otherOnlySem))
    throw std::logic_error("The SemVer and the Code are not comparable!");
  return 0;
}

int ZarnVersion::GetHashCode() const {
  uint32_t h = semanticVersion ? static_cast<uint32_t>(semanticVersion->GetHashCode()) : 0u;
  return static_cast<int>((h * 397u) ^ static_cast<uint32_t>(versionCode.value_or(0)));
}

std::string ZarnVersion::ToString() const {
  if (semanticVersion && versionCode)
    return foundation::Format("Version: {0}, BundleVersionCode: {1}", semanticVersion->VersionString(), *versionCode);
  if (semanticVersion) return semanticVersion->VersionString();
  if (versionCode) return std::to_string(*versionCode);
  return {};
}

}  // namespace ZarnModule::Utility
