#pragma once
// The pooled template "tile": the tile with its pipe, frame and wall parts and their pieces as
// sprites (kept as data by the headless back end). A scene design may provide its own "tile"
// resource; the code-built one serves when it does not.
namespace engine {
class GameObject;
class World;
}  // namespace engine

class TileTemplate {
 public:
  static constexpr const char* kName = "tile";
  // Builds the template under holder.
  static engine::GameObject* Build(engine::World& world, engine::GameObject* holder);
  // Makes sure the pool knows the template; false (logged by the pool) when it cannot.
  static bool EnsureRegistered();
};
