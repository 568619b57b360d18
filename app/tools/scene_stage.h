#pragma once
// The play scene as the tools stage it: the scene director's screens with the play scene and
// stand-ins for the other screens and pop-ups (each pop-up records how it was opened and closes
// itself a few frames later with no result). Shared by `play --scene` and `render`.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "puzzle/logic/touch_script.h"

namespace engine {
class Camera;
class World;
}  // namespace engine
namespace ZarnPlatform::Store {
class TollivanInstance;
}

namespace tools {

// The scene takes touches and waits only; a bad token is named on stderr under the tool's name.
bool SceneTokens(const char* tool, const std::string& script, std::vector<TouchToken>& tokens);
// Registers the staged screens' component types (process-wide, like the classes).
void RegisterStageTypes();
// The services the staged play scene needs in the current world: the stage's types, the
// collection events, the pool, the touch hub, and the store module when its catalogue is there.
void StageServices(engine::World& world, ZarnPlatform::Store::TollivanInstance& storeModule);
// Registers and loads the staged screens in the current world; false with the reason in error.
// resultPopups: the clear and fail pop-ups are the game's own, else stand-ins like the others.
bool LoadStage(std::string& error, bool resultPopups = true);
// The pop-ups that stay stand-ins on the stage: each records its opening and closes with no
// value 10 frames later unless answered first.
inline constexpr const char* kStandInPopups[] = {"OpenCoinPopup", "StorePopup",   "PackageLockPopup",
                                                 "NoticePopup",   "SettingPopup", "DataSyncPopup"};
// Pop-ups opened in the current world so far: [name, params...] each.
nlohmann::json& Popups();
// Scene changes asked in the current world so far: [name, params...] each.
nlohmann::json& Entries();
// The play scene's camera, or none.
engine::Camera* PlaySceneCamera();
// Ticks the frames of that many seconds at 60 frames a second.
void Frames(engine::World& world, double seconds);

}  // namespace tools
