/*
 * Lets the player choose a theme and keeps the choice in the saved settings record. A click
 * arrives as an "OnClick" message carrying a button object, whose name holds the theme number as
 * its third comma-separated field. OnClick writes and saves a changed theme, then redraws the
 * current scene, the settings pop-up and its own check marks. Showing and storing both go through
 * Settings(), so a missing save leaves the marks off and the click without effect.
 */
#include "metagame/settings/theme_popup_handler.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "foundation/data/data_container.h"
#include "puzzle/data/data_builder.h"
#include "metagame/helpers/screen_helpers.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/main_scene_handler.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/settings/setting_popup_handler.h"
#include "presentation/director/scene.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/play/play_scene_ui.h"

namespace {

constexpr const char* kPopup = "ThemePopup";
// A name's position here is the THEME value RefreshUI compares with, so reordering the list would
// light the wrong mark.
constexpr const char* kCheckNames[] = {"CheckBasic",     "CheckXmas",      "CheckEaster", "CheckSummer",
                                       "CheckValentine", "CheckHalloween", "CheckNewyear"};

Data::SaveData* Settings() {
  auto root = DataContainer<Data::Root>::Data();
  return root && root->savedata ? &root->savedata->record() : nullptr;
}

// Empty fields are kept: "btn,,3" gives "btn", "" and "3", and an empty string gives one empty
// part.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == sep) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

}  // namespace

ThemePopupHandler::ThemePopupHandler() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  OnMessage("OnClick", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClick(*go);
  });
}

void ThemePopupHandler::Awake() {
  for (size_t i = 0; i < checks.size(); ++i) checks[i] = selection::Child(gameObject(), kCheckNames[i]);
}

void ThemePopupHandler::OnEnterPopup(std::any param) {
  ScreenLog::Get().opened.push_back({name(), std::move(param)});
  RefreshUI();
}

bool ThemePopupHandler::IsTheme(Data::THEME theme) {
  auto* s = Settings();
  return s && s->theme == theme;
}

void ThemePopupHandler::RefreshUI() {
  for (size_t i = 0; i < checks.size(); ++i)
    if (checks[i]) checks[i]->SetActive(IsTheme(static_cast<Data::THEME>(i)));
}

void ThemePopupHandler::OnEscape() {
  SoundHelper::Play("button_back", 1);
  if (Scene::ClosePopup(kPopup)) ScreenLog::Get().closed.push_back({kPopup, std::any{}});
}

void ThemePopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  const std::string& name = item->name();
  if (name == "btn_x") return OnEscape();
  if (name.find("btn,") == std::string::npos) return;
  const auto parts = Split(name, ',');
  int value = -1;
  try {
    if (parts.size() >= 3) {
      size_t used = 0;
      value = std::stoi(parts[2], &used);
      // stoi stops at the first non-digit, so "3x" would pass as 3; comparing the consumed length
      // rejects it. Text without a number, or one too large, throws and ends as -1 too.
      if (used != parts[2].size()) value = -1;
    }
  } catch (const std::exception&) {
    value = -1;
  }
  // A button without a theme number stores nothing.
  if (value < 0 || value > static_cast<int>(Data::THEME::NEWYEAR)) {
    engine::Log::Error("ThemePopup: the button '" + name + "' names no theme");
    return;
  }
  SoundHelper::Play("button_click", 1);
  const auto theme = static_cast<Data::THEME>(value);
  auto* settings = Settings();
  // Picking the theme already in use ends here, with the click sound but no save or redraw.
  if (!settings || settings->theme == theme) return;
  settings->theme = theme;
  // Data() and savedata need no null check here, because Settings() returned a record.
  DataContainer<Data::Root>::Data()->savedata->SaveContext();
  auto current = Scene::CurrentScene();
  const std::string scene = current ? current->name() : "";
  if (scene == "MainScene" && MainSceneHandler::Instance()) MainSceneHandler::Instance()->RefreshUI();
  if (scene == "PlayScene")
    if (auto* play = PlaySceneHandler::Instance(); play && play->ui) play->ui->Refresh();
  if (auto* settings = SettingPopupHandler::Instance()) settings->RefreshUI();
  RefreshUI();
}
