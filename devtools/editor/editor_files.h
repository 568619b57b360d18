#pragma once
// The editor's text files: the level sources' data folder of the project (assets/levels),
// level records as JSON and back, and file operations that stay inside the data folder (names
// checked, links resolved, files written beside and renamed over). Every failure is a result
// value and an engine error line naming the file relative to the project.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "puzzle/data/level_data.h"

class EditorFiles {
 public:
  using Json = nlohmann::ordered_json;

  // The project folder; by default the folder two above the resources root (<project>/assets/Resources).
  static std::filesystem::path Project();
  static void SetProject(const std::filesystem::path& project);
  // <project>/assets/levels.
  static std::filesystem::path DataFolder();
  // <project>/assets/Resources, where the built level data lies.
  static std::filesystem::path LevelDataFolder();
  // The data set postfix (the level data container's; "" when it has none); none with an error
  // line when it is no plain name.
  static std::optional<std::string> Postfix();

  // Level objects: the record's fields in the files' key order; absent arrays are null.
  static Json LevelToJson(const Data::Level& level);
  // None with the reason when the value is no level object of the right types.
  static std::shared_ptr<Data::Level> LevelFromJson(const Json& j, std::string& why);

  // Paths below are relative to the data folder.
  static std::optional<Json> Read(const std::string& relative);
  static bool Write(const std::string& relative, const Json& value);
  static bool Exists(const std::string& relative);
  static bool IsFolder(const std::string& relative);
  // Whether anything, a link included, stands at that name (links not followed).
  static bool Present(const std::string& relative);
  static bool MakeFolder(const std::string& relative);
  static bool Remove(const std::string& relative);     // a file
  static bool RemoveAll(const std::string& relative);  // a folder and everything in it
  static bool Rename(const std::string& from, const std::string& to);
  // Entries matching "*.txt" directly in the folder; 0 when it does not exist.
  static int CountTxt(const std::string& folder);
  // `relative` inside the data set's folder: "<postfix>/relative", or `relative` itself for an
  // absent postfix.
  static std::string InSet(const std::string& postfix, const std::string& relative) {
    return postfix.empty() ? relative : postfix + "/" + relative;
  }
  // Text for log lines: the path relative to the project.
  static std::string Shown(const std::string& relative);

 private:
  struct State {
    std::optional<std::filesystem::path> project;
  };
  static State& S();
  static std::optional<std::filesystem::path> Resolve(const std::string& relative);
};
