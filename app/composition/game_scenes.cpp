/*
 * Makes the scene texts of the resources loadable by name and finds the folder they are read from.
 * The component types are registered before the first description, since descriptions name them; a
 * missing or rejected description stops the registration. The folder search lists its candidates
 * first and takes the first one that holds both marker files.
 */
#include "app/composition/game_scenes.h"

#include "engine/core/scene_manager.h"
#include "engine/resources/resources.h"
#include "metagame/scene_types.h"

#ifndef PP_CHECKOUT_RESOURCES
#define PP_CHECKOUT_RESOURCES ""
#endif

namespace game {

namespace {

bool IsResourcesRoot(const std::filesystem::path& dir) {
  std::error_code ec;
  // The error_code overloads turn a missing folder into false instead of an exception, so the
  // search goes on to the next candidate.
  return std::filesystem::is_regular_file(dir / "zarnplatform.configuration", ec) &&
         std::filesystem::is_regular_file(dir / "Data.Root.MASTER.bin", ec);
}

}  // namespace

void RegisterGameTypes() { metagame::RegisterSceneTypes(); }

bool RegisterGameScenes(engine::World&, std::string& error) {
  RegisterGameTypes();
  for (const char* name : {"Loading", "play"}) {
    const auto text = engine::Resources::Load(name);
    if (!text) {
      error = std::string("no scene description '") + name + "' in the resources";
      return false;
    }
    if (!engine::SceneManager::Get().RegisterDescription(name, text->text(), &error)) return false;
  }
  return true;
}

std::optional<std::filesystem::path> FindResourcesRoot(const std::optional<std::filesystem::path>& given,
                                                       const char* environment,
                                                       const std::filesystem::path& executable,
                                                       std::vector<std::filesystem::path>& tried) {
  std::vector<std::filesystem::path> candidates;
  // A folder asked for by option or setting is the only one tried: no silent fallback.
  if (given) candidates.push_back(*given);
  else if (environment && *environment) candidates.emplace_back(environment);
  else {
    // The ".." is folded as text: /opt/game/bin/pipepuzzle gives
    // /opt/game/share/pipepuzzle/Resources.
    if (!executable.empty())
      candidates.push_back((executable.parent_path() / ".." / "share" / "pipepuzzle" / "Resources").lexically_normal());
    if (*PP_CHECKOUT_RESOURCES) candidates.emplace_back(PP_CHECKOUT_RESOURCES);
  }
  for (const auto& c : candidates) {
    // Noted before the test, so the list also holds the folder that is accepted.
    tried.push_back(c);
    if (IsResourcesRoot(c)) return std::filesystem::weakly_canonical(c);
  }
  return std::nullopt;
}

}  // namespace game
