#pragma once
// Development-time checks and repairs of the loaded level data (DataContainer<Data::Root>):
// level numbers and keys, dummy (empty) lines, pack keys, and the ordering of one pack's levels.
// Reports go to the engine log and the levelled logger; repaired packs are written as package
// files under the data folder set with ValidatorFiles, and nowhere while none is set.
#include <filesystem>
#include <optional>
#include <string>

namespace Data {
class Package;
}

// Where the validators write: the data folder ("Assets/Data/text/" of the messages).
class ValidatorFiles {
 public:
  static std::optional<std::filesystem::path>& DataFolder();
  // Writes `text` to `relative` inside the data folder, after the data path checks. False (with
  // an Error line) when refused or failed; false without a line when no folder is set.
  static bool Write(const std::string& relative, const std::string& text);
  // The data-set folder piece: the preference "DataSet" + "/", empty when absent or empty.
  static std::string DataSetPrefix();
  // The pack's levels as a package file's JSON array.
  static std::string PackageText(const Data::Package& pack);
};

class LevelValidator {
 public:
  static void SortIndex();
  static void CheckKey();
  static void CheckFlow();
  static void ValidateKey(Data::Package& pack);
  static void ValidateFlow(Data::Package& pack);

 private:
  static void WritePackage(const Data::Package& pack);
};

class PackValidator {
 public:
  static void CheckKey();
};

class SortLevel {
 public:
  static void SortByNum(const Data::Package& pack);
  static void MinusMinusNum(Data::Package& pack);
};
