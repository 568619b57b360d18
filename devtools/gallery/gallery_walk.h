#pragma once
// The gallery's walk through the game: every screen a player reaches, reached through engine
// input (touches on what is shown, the back key), each handed to `shoot` by its name.
#include <functional>
#include <set>
#include <string>

namespace engine {
class Camera;
class GameObject;
class World;
}  // namespace engine

namespace devtools {

class GalleryWalk {
 public:
  using Shoot = std::function<void(const std::string& screen)>;
  GalleryWalk(engine::World& world, Shoot shoot) : world_(world), shoot_(std::move(shoot)) {}
  // False when a screen is not reached; each step that finds nothing to touch is named on stderr.
  bool Run();
  // The saved progress of a player who cleared the first `count` levels of the first pack,
  // written by the game's own record code and saved; the next start of the game reads it.
  void StageClears(int count);
  // From the start-up on such a store: the hub's Time button, the time-attack packs and the
  // first one's level list.
  bool RunTimeAttack();
  // Called after each frame the walk runs (a benchmark draws them).
  std::function<void()> onFrame;
  // The screen shown: scene, sub-scene and top pop-up.
  std::string ScreenKey() const { return Scene() + "/" + Sub() + "/" + Popup(); }

 private:
  void Frames(double seconds);
  bool WaitFor(const std::function<bool()>& reached, double seconds);
  void Shot(const std::string& screen);
  // A touch on the shown object of that name: on the top pop-up when one is open, else on the
  // scene; false when it is not shown.
  bool Tap(const std::string& name);
  bool TouchAt(engine::GameObject* target, engine::Camera* camera);
  void Back();
  // Opens a pop-up with a tap, draws it and closes it as a player does; false when none opened.
  bool PopupFrom(const std::string& button, const std::string& screen);
  bool ClosePopup();
  // Plays the current level's lines; with `midway`, only the first line to its middle, where
  // `midway` runs with the finger down before it lifts.
  bool PlayLines(const std::function<void()>& midway = {});
  bool TapPack(int num);
  // A touch on the first open pack of the shown category page; false when none is open.
  bool TapOpenPack();

  bool TapLevel(int num);
  bool Arrow(bool right);
  bool AtHub() const;
  // Start-up to the hub, with the pop-ups it opens drawn and closed.
  bool ReachHub();
  std::string Popup() const;
  std::string Scene() const;
  std::string Sub() const;
  // Plays levels of the pack shown in the level list from the first uncleared one: count of them.
  int ClearLevels(int count, bool shoot);
  void Fail(const std::string& why);
  // Draws each pop-up that stands open (each kind once) and closes it, until none is left.
  void ShootPopups();
  bool WaitForLevelList();
  void SyncPopups();
  void PlayTutorial();

  engine::World& world_;
  Shoot shoot_;
  bool ok_ = true;
  std::set<std::string> shotPopups_;
};

}  // namespace devtools
