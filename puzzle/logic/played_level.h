#pragma once
// The pack and level being played, as the line rules and hints read them: pack `packIdx` and
// its level `levelIdx` of the loaded level data (PlaySceneHandler's indices), none while an
// index is negative or out of range. The editor's and the daily puzzle's levels join here when
// those screens exist.
#include <memory>

namespace Data {
class Level;
class Package;
}  // namespace Data

namespace PlayedLevel {

const Data::Package* Pack();
std::shared_ptr<Data::Level> Level();

}  // namespace PlayedLevel
