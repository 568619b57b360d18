#pragma once

namespace ZarnModule::CheatPad {

// Scene-description types of the cheat pad and the game's cheat adapters.
void RegisterCheatTypes();

}  // namespace ZarnModule::CheatPad
