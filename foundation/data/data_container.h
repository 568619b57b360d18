#pragma once
// Read-only game data of type T (Data::Root for the game), read once from the resource
// "<type>.bin" or "<type>.<postfix>.bin" with T's DataContainerReader and kept for the run.
// The file is a resource unless a data folder is set (a level designer's project): then it is
// that folder's file of the same name, and the other resources stay where they are.
// A load that fails (missing resource, malformed bytes) logs an error and gives no data;
// nothing is cached then, so the next access reads again. State lives in the current world.
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/world.h"

// How the container names and reads T: `static std::string TypeName()` and
// `static std::shared_ptr<T> Deserialize(std::string_view bytes)`, which throws on malformed
// bytes. Specialised beside T's reader (the level data's in puzzle/data/data_builder.h), so the
// framework names no game type.
template <class T>
struct DataContainerReader;

namespace detail {

// The parts of loading that do not depend on T.
struct DataContainerSupport {
  // Installs the saved-record file system when none is, and empties the record pool.
  static void PrepareLoad();
  static std::string ResourceName(const std::string& typeName, const std::optional<std::string>& postfix);
  // The resource's bytes (the folder's file when a folder is given); none, with an error line
  // naming it, when it does not exist.
  static std::optional<std::string> LoadBytes(const std::string& resourceName,
                                              const std::optional<std::filesystem::path>& folder);
  static void LogReadError(const std::string& resourceName, const std::string& what);
  static void LogLoadingDone(const std::string& typeName, const std::optional<std::string>& postfix,
                             double seconds);
  // Log line, record file-system sub path and profile prefix of a new postfix.
  static void ApplyPostfix(const std::string& postfix);
  static double RealTime();
};

}  // namespace detail

template <class T>
class DataContainer {
  using Reader = DataContainerReader<T>;

 public:
  // The loaded data; loads on first use. None while loading fails.
  static std::shared_ptr<T> Data() {
    auto& s = S();
    if (!s.instance) s.instance = LoadBinary();
    return s.instance;
  }

  // Selects the data set of the next load; does not reload.
  static void SetPostfix(const std::string& pf) {
    detail::DataContainerSupport::ApplyPostfix(pf);
    S().postfix = pf;
  }
  static std::optional<std::string> GetPostfix() { return S().postfix; }

  // Reads the data file from `folder` instead of the resources (none: from the resources); does
  // not reload.
  static void SetFolder(std::optional<std::filesystem::path> folder) { S().folder = std::move(folder); }
  static std::optional<std::filesystem::path> GetFolder() { return S().folder; }

  // Reads the data again and replaces the loaded tree (none when the read fails).
  static void Reload() { S().instance = LoadBinary(); }

  static std::string ResourceName() {
    return detail::DataContainerSupport::ResourceName(TypeName(), S().postfix);
  }

 private:
  struct State {
    std::shared_ptr<T> instance;
    std::optional<std::string> postfix;
    std::optional<std::filesystem::path> folder;
  };

  static State& S() { return engine::World::Current().Service<State>(); }

  static std::string TypeName() { return Reader::TypeName(); }

  static std::shared_ptr<T> LoadBinary() {
    using Support = detail::DataContainerSupport;
    Support::PrepareLoad();
    const double start = Support::RealTime();
    const std::string name = ResourceName();
    std::shared_ptr<T> result;
    if (auto bytes = Support::LoadBytes(name, S().folder)) {
      try {
        result = Reader::Deserialize(*bytes);
      } catch (const std::exception& e) {
        Support::LogReadError(name, e.what());
      }
    }
    Support::LogLoadingDone(TypeName(), S().postfix, Support::RealTime() - start);
    return result;
  }
};
