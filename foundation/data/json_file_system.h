#pragma once
// Where saved-record texts live. One IJsonFileSystem is installed per world; in this
// system it is ResourceFileSystem, which keeps records in the preference store.
#include <memory>
#include <string>

class IJsonFileSystem {
 public:
  virtual ~IJsonFileSystem() = default;
  virtual std::string Read(const std::string& path) = 0;
  virtual void Write(const std::string& path, const std::string& content) = 0;
  virtual std::string LoadContext(const std::string& key) = 0;
  virtual void SaveContext(const std::string& key, const std::string& content) = 0;
};

class JsonFileSystem {
 public:
  static bool HasVaileFileSystem();
  static void SetFileSystem(std::shared_ptr<IJsonFileSystem> fs);
  static std::shared_ptr<IJsonFileSystem> fsInterface();

  // Without an installed file system these log an error; reads give the empty text.
  static std::string Read(const std::string& path);
  static void Write(const std::string& path, const std::string& content);
  static std::string LoadContext(const std::string& key);
  static void SaveContext(const std::string& key, const std::string& content);
};

class ResourceFileSystem : public IJsonFileSystem {
 public:
  // Data-set folder of Read, set with the game data's postfix.
  static std::string subPath();
  static void SetSubPath(std::string subPath);

  // The text file <data path>/Data/text/<subPath>/<path>.txt, where the data path is the folder
  // above the resources root. A path that leaves that folder, or a missing file, gives the empty
  // text and an error line.
  std::string Read(const std::string& path) override;
  // Not supported: error line only.
  void Write(const std::string& path, const std::string& content) override;
  // The preference text under key; empty when there is none.
  std::string LoadContext(const std::string& key) override;
  // Sets the preference text; the store is flushed by whoever saves it next.
  void SaveContext(const std::string& key, const std::string& content) override;
};
