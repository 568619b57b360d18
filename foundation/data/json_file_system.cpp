/*
 * Routes the reading and writing of texts and saved records to one installed file system, and
 * implements the one backed by text files and the preference store. The installed object and the
 * data-set sub path sit together in a per-world state, so a change of world changes both. The
 * static calls fetch the object through Installed, which logs when there is none.
 */
#include "foundation/data/json_file_system.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"

namespace {

struct FileSystemState {
  std::shared_ptr<IJsonFileSystem> installed;
  std::string subPath;
};

FileSystemState& State() { return engine::World::Current().Service<FileSystemState>(); }

std::shared_ptr<IJsonFileSystem> Installed(const char* op) {
  // The returned copy shares ownership, so the object outlives the call even if another one is
  // installed meanwhile.
  auto fs = State().installed;
  if (!fs) engine::Log::Error(std::string("JsonFileSystem.") + op + ": no file system installed");
  return fs;
}

// A relative path of plain segments: no root, no "..", no backslash.
bool IsConfinedPath(const std::string& p) {
  if (p.find('\\') != std::string::npos) return false;
  std::filesystem::path path(p);
  if (path.is_absolute() || path.has_root_name()) return false;
  // Whole segments are compared: "a/../b" is refused but "a..b" passes. The empty path passes too,
  // which allows an unset sub path.
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

}  // namespace

bool JsonFileSystem::HasVaileFileSystem() { return State().installed != nullptr; }
void JsonFileSystem::SetFileSystem(std::shared_ptr<IJsonFileSystem> fs) { State().installed = std::move(fs); }
std::shared_ptr<IJsonFileSystem> JsonFileSystem::fsInterface() { return State().installed; }

std::string JsonFileSystem::Read(const std::string& path) {
  auto fs = Installed("Read");
  return fs ? fs->Read(path) : std::string();
}

void JsonFileSystem::Write(const std::string& path, const std::string& content) {
  if (auto fs = Installed("Write")) fs->Write(path, content);
}

std::string JsonFileSystem::LoadContext(const std::string& key) {
  auto fs = Installed("LoadContext");
  return fs ? fs->LoadContext(key) : std::string();
}

void JsonFileSystem::SaveContext(const std::string& key, const std::string& content) {
  if (auto fs = Installed("SaveContext")) fs->SaveContext(key, content);
}

std::string ResourceFileSystem::subPath() { return State().subPath; }
void ResourceFileSystem::SetSubPath(std::string subPath) { State().subPath = std::move(subPath); }

std::string ResourceFileSystem::Read(const std::string& path) {
  const std::string& sub = State().subPath;
  // Both parts are checked before joining, since joining an absolute path would discard everything
  // to its left.
  if (!IsConfinedPath(path) || !IsConfinedPath(sub)) {
    engine::Log::Error("ResourceFileSystem.Read refuses the path " + path);
    return {};
  }
  auto dataPath = engine::World::Current().options().resourcesRoot.parent_path();
  // The extension is appended to the text, so "a.b" becomes "a.b.txt". With sub path "x" and path
  // "hero/a" the file is Data/text/x/hero/a.txt.
  auto file = dataPath / "Data" / "text" / sub / (path + ".txt");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Error("ResourceFileSystem.Read could not open " + file.string());
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ResourceFileSystem::Write(const std::string& path, const std::string&) {
  engine::Log::Error("ResourceFileSystem.Write is not implemented while writing " + path);
}

// The key is used as given, without the sub path, so switching the data set does not switch
// records.
std::string ResourceFileSystem::LoadContext(const std::string& key) { return engine::PlayerPrefs::GetString(key, ""); }

void ResourceFileSystem::SaveContext(const std::string& key, const std::string& content) {
  engine::PlayerPrefs::SetString(key, content);
}
