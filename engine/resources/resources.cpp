/*
 * Finds and reads files below the current world's resources root. A name is first checked as text
 * by SafeName, then the file found is checked by InsideRoot with links followed, and only then
 * read. Load and LoadAsync go through Resolve, while LoadAll walks a folder and applies the checks
 * itself. Failures come back as an empty optional or a shorter list.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/world.h"

namespace engine {

namespace {

bool SafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  for (auto& part : std::filesystem::path(name))
    if (part == "..") return false;
  return true;
}

// A link inside the root may point anywhere: the file it leads to must lie inside the root too.
bool InsideRoot(const std::filesystem::path& root, const std::filesystem::path& file) {
  std::error_code ec;
  const auto r = std::filesystem::canonical(root, ec);
  if (ec) return false;
  const auto f = std::filesystem::canonical(file, ec);
  if (ec) return false;
  // Compares whole path parts, not characters, so a root "/data/res" does not take in
  // "/data/res2".
  auto ri = r.begin(), fi = f.begin();
  for (; ri != r.end(); ++ri, ++fi)
    if (fi == f.end() || *ri != *fi) return false;
  return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

std::optional<std::filesystem::path> Resources::Resolve(const std::string& name) {
  if (!SafeName(name)) return std::nullopt;
  const auto root = World::Current().options().resourcesRoot;
  // The first match wins: with both "a" and "a.json" present, "a" loads the former, unless that is
  // a folder.
  for (const char* ext : {"", ".json", ".txt", ".bytes"}) {
    auto p = root / (name + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec) && InsideRoot(root, p)) return p;
  }
  return std::nullopt;
}

std::optional<TextAsset> Resources::Load(const std::string& name) {
  auto p = Resolve(name);
  if (!p) return std::nullopt;
  auto bytes = ReadFile(*p);
  if (!bytes) return std::nullopt;
  const auto root = World::Current().options().resourcesRoot;
  return TextAsset{name, std::filesystem::relative(*p, root).generic_string(), std::move(*bytes)};
}

std::vector<TextAsset> Resources::LoadAll(const std::string& folder) {
  std::vector<TextAsset> out;
  // An empty name stands for the whole root, though SafeName refuses it.
  if (!folder.empty() && !SafeName(folder)) return out;
  const auto root = World::Current().options().resourcesRoot;
  const auto dir = root / folder;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return out;
  for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
    if (!e.is_regular_file() || !InsideRoot(root, e.path())) continue;
    auto rel = std::filesystem::relative(e.path(), root).generic_string();
    if (auto bytes = ReadFile(e.path())) out.push_back({rel, rel, std::move(*bytes)});
  }
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.path < b.path; });
  return out;
}

// The name is taken by value because the coroutine still needs it after the caller has moved on.
Task<std::optional<TextAsset>> Resources::LoadAsync(std::string name) {
  co_await NextFrame();
  co_return Load(name);
}

}  // namespace engine
