/*
 * Builds placeholder windows and screens in Awake, then shows and logs the parameter each one is
 * entered with. A popup leaves through Close, which logs only a closing that took effect. A screen
 * leaves through Back, which picks the director or the hub by where the object hangs in the scene
 * tree.
 */
#include "metagame/hub/stand_ins.h"

#include "engine/render/renderers.h"
#include "metagame/hub/hub_button.h"
#include "metagame/hub/main_scene_handler.h"
#include "presentation/director/scene.h"

namespace {

// Nested lists are flattened by recursion: {3, 7, "LevelScene"} reads "3, 7, LevelScene". A value
// of any other type, or an empty any, gives "".
std::string Describe(const std::any& a) {
  if (auto* s = std::any_cast<std::string>(&a)) return *s;
  if (auto* i = std::any_cast<int>(&a)) return std::to_string(*i);
  if (auto* l = std::any_cast<std::vector<std::any>>(&a)) {
    std::string out;
    for (auto& v : *l) out += (out.empty() ? "" : ", ") + Describe(v);
    return out;
  }
  return "";
}

// Null until Awake has built the "param" child, so callers test the result.
engine::TextMesh* Caption(engine::GameObject* go) {
  auto* t = go->transform().Find("param");
  return t ? t->gameObject()->GetComponent<engine::TextMesh>() : nullptr;
}

}  // namespace

StandInPopup::StandInPopup() {
  OnMessage("OnEscape", [this](const std::any&) { Close("x"); });
  OnMessage("OnClick", [this](const std::any&) { Close("x"); });
}

void StandInPopup::Awake() {
  hubui::Sprite(gameObject(), "window", "popup", {0, 0, 0}, {4.6f, 3.2f});
  hubui::Text(gameObject(), "title", name(), {0, 1.0f, -0.1f}, 34, {0.15f, 0.17f, 0.3f, 1});
  hubui::Text(gameObject(), "param", "", {0, 0.2f, -0.1f}, 22, {0.3f, 0.32f, 0.45f, 1});
  hubui::Button(gameObject(), "btn_x", "Close", {0, -0.9f, -0.1f}, {1.8f, 0.6f});
}

void StandInPopup::OnEnterPopup(std::any param) {
  enterParam = param;
  if (auto* caption = Caption(gameObject())) caption->text = Describe(param);
  ScreenLog::Get().opened.push_back({name(), std::move(param)});
}

void StandInPopup::Close(const std::string& result) {
  // Only the current popup may close, so a press reaching one underneath neither closes nor logs
  // anything.
  if (Scene::CurrentPopup() != gameObject()) return;
  if (Scene::ClosePopup(name(), result)) ScreenLog::Get().closed.push_back({name(), result});
}

StandInScene::StandInScene() {
  // The back key and the back button leave a stand-in for the hub.
  OnMessage("OnEscape", [this](const std::any&) { Back(); });
  OnMessage("OnClick", [this](const std::any&) { Back(); });
}

void StandInScene::Back() {
  // A parent that is a scene root marks a sub-scene, which must go back through the hub; anything
  // else was opened by the director and is replaced whole.
  const bool directorScene = !(gameObject()->parent() && Scene::IsSceneRoot(gameObject()->parent()));
  if (directorScene) Scene::ChangeTo("MainScene");
  else MainSceneHandler::ChangeTap(gameObject(), "SetPage2", {});
}

void StandInScene::Awake() {
  hubui::Text(gameObject(), "title", name(), {0, 3.5f, -0.1f}, 40);
  hubui::Text(gameObject(), "param", "", {0, 2.8f, -0.1f}, 24, {0.7f, 0.75f, 0.9f, 1});
  hubui::Text(gameObject(), "note", "(coming soon)", {0, 0, -0.1f}, 28, {0.6f, 0.6f, 0.7f, 1});
}

void StandInScene::OnEnterScene(std::any param) {
  enterParam = param;
  if (auto* caption = Caption(gameObject())) caption->text = Describe(param);
  ScreenLog::Get().entered.push_back({name(), std::move(param)});
}
