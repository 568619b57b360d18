#pragma once
// Dotted version texts as comparable numbers, and whether the player first installed an older
// release than the one running.
#include <string>

class VersionManager {
 public:
  // "a.b.c" -> a*10000 + b*100 + c; later parts count 0, and a part that is not a decimal number
  // counts 0.
  static int VersionStr2Int(const std::string& version);

  // The release first installed on the device (the profile's install version).
  static std::string InstalledVersion();
  static int iInstalledVersion() { return VersionStr2Int(InstalledVersion()); }
  // The running release.
  static std::string CurrentVersion();
  static int iCurrentVersion() { return VersionStr2Int(CurrentVersion()); }

  static bool IsOldPlayer() { return iInstalledVersion() < iCurrentVersion(); }
  static bool IsNewPlayer() { return iInstalledVersion() == iCurrentVersion(); }
  static bool IsCurrentVersion(const std::string& version) { return VersionStr2Int(version) == iCurrentVersion(); }
};
