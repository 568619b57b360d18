#pragma once
// The pack and level being played, as the line rules and hints read them: the play scene's
// CurrentPack and CurrentLevel (the editor's level, the daily pack's level, else pack `packIdx`
// and its level `levelIdx`), none while an index is negative or out of range.
#include <memory>

namespace Data {
class Level;
class Package;
}  // namespace Data

namespace PlayedLevel {

const Data::Package* Pack();
std::shared_ptr<Data::Level> Level();

}  // namespace PlayedLevel
