#pragma once
// Application versions: a major.minor.patch version found anywhere in a text, and the store's
// version made of a semantic version, an integer version code, or both.
#include <compare>
#include <optional>
#include <stdexcept>
#include <string>

namespace ZarnModule::Utility {

class SemanticVersion {
 public:
  // The first "<digits>.<digits>.<digits>" in the text; throws std::invalid_argument for a null
  // text ("Version string cannot be null!!") or one without such a match.
  explicit SemanticVersion(const std::string& versionString);
  explicit SemanticVersion(const char* versionString);

  const std::string& VersionString() const { return versionString_; }
  const std::string& ToString() const { return versionString_; }

  // Sign of the first difference of major, minor, patch; the text is not compared.
  int CompareTo(const SemanticVersion& other) const;
  bool Equals(const SemanticVersion& other) const { return CompareTo(other) == 0; }
  int GetHashCode() const;

  friend bool operator==(const SemanticVersion& a, const SemanticVersion& b) { return a.CompareTo(b) == 0; }
  friend std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b) {
    return a.CompareTo(b) <=> 0;
  }

  int major = 0;
  int minor = 0;
  int patch = 0;

 private:
  std::string versionString_;
};

class ZarnVersion {
 public:
  // The default value has neither part.
  ZarnVersion() = default;
  // A present text must parse; neither text nor code throws "Both cannot be null!".
  ZarnVersion(std::optional<std::string> versionString, std::optional<int> versionCode = std::nullopt);
  explicit ZarnVersion(int versionCode) : versionCode(versionCode) {}

  bool HasSemanticVersion() const { return semanticVersion.has_value(); }
  bool HasVersionCode() const { return versionCode.has_value(); }

  // Throws std::logic_error "The SemVer and the Code are not comparable!" when one side has only
  // a semantic version and the other only a code.
  int CompareTo(const ZarnVersion& other) const;
  bool Equals(const ZarnVersion& other) const;
  int GetHashCode() const;
  std::string ToString() const;

  friend bool operator==(const ZarnVersion& a, const ZarnVersion& b) { return a.CompareTo(b) == 0; }
  friend bool operator<(const ZarnVersion& a, const ZarnVersion& b) { return a.CompareTo(b) < 0; }
  friend bool operator<=(const ZarnVersion& a, const ZarnVersion& b) { return a.CompareTo(b) <= 0; }
  friend bool operator>(const ZarnVersion& a, const ZarnVersion& b) { return a.CompareTo(b) > 0; }
  friend bool operator>=(const ZarnVersion& a, const ZarnVersion& b) { return a.CompareTo(b) >= 0; }

  std::optional<SemanticVersion> semanticVersion;
  std::optional<int> versionCode;
};

}  // namespace ZarnModule::Utility
