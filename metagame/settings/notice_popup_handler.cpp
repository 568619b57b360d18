/*
 * Fills one shared message box from definitions that scene objects register when they start. Each
 * NoticePopupInfo has its values copied into a list held by the current world, and opening the
 * pop-up with a string key picks the entry that supplies texts and button layout. Awake finds the
 * labels and buttons by name, so it has to run before OnEnterPopup for the texts to land. Back key
 * and clicks become a short result string that Close hands to the scene.
 */
#include "metagame/settings/notice_popup_handler.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "foundation/runtime/debugger.h"
#include "metagame/helpers/screen_helpers.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/hub/stand_ins.h"
#include "presentation/director/scene.h"
#include "presentation/services/localization_helper.h"

namespace {

constexpr const char* kPopup = "NoticePopup";

using selection::Child;

engine::TextMesh* TextOf(engine::GameObject* root, const std::string& name) {
  return selection::ChildComponent<engine::TextMesh>(root, name);
}

void SetText(engine::TextMesh* t, const std::string& text) {
  if (t) t->text = text;
}

}  // namespace

void NoticePopupInfo::Start() { NoticePopupHandler::Register(*this); }

// Duplicates are judged by instance id, not by key. Two objects with the same key are both stored
// and the earlier one wins the lookup; an object registered a second time keeps its first values.
void NoticePopupHandler::Register(const NoticePopupInfo& info) {
  auto& list = NoticePopupInfoList();
  const int id = info.GetInstanceID();
  if (std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.instanceId == id; })) return;
  // The braces fill Entry by position, so this order must follow the struct's fields. Most of them
  // are strings, and a swapped pair would still compile.
  list.push_back({id, info.key, info.titleLabel, info.contentLabel, info.buttonCount, info.OkButtonLabel,
                  info.YesButtonLabel, info.NoButtonLabel});
}

NoticePopupHandler::NoticePopupHandler() {
  OnMessage("OnEscape", [this](const std::any&) { OnEscape(); });
  OnMessage("OnClick", [this](const std::any& item) {
    if (auto* go = std::any_cast<engine::GameObject*>(&item)) OnClick(*go);
  });
}

void NoticePopupHandler::Awake() {
  title = TextOf(gameObject(), "title");
  shadow = TextOf(gameObject(), "shadow");
  contents = TextOf(gameObject(), "contents");
  OKLabel = TextOf(gameObject(), "OKBtn_label");
  YesLabel = TextOf(gameObject(), "YesBtn_label");
  NoLabel = TextOf(gameObject(), "NoBtn_label");
  OKBtn = Child(gameObject(), "OKBtn");
  YesNoBtns = {Child(gameObject(), "YesBtn"), Child(gameObject(), "NoBtn")};
}

// The opening is logged before the parameter is examined, so a failed lookup still leaves a
// record. A parameter that is not a std::string, or an unknown key, leaves the labels and buttons
// untouched.
void NoticePopupHandler::OnEnterPopup(std::any param) {
  using ZarnPlatform::Diagnostics::Debugger;
  ScreenLog::Get().opened.push_back({name(), param});
  const auto* key = std::any_cast<std::string>(&param);
  Debugger::Assert(param.has_value(), "param cannot be null!");
  if (!key) return;
  const auto& list = NoticePopupInfoList();
  auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.key == *key; });
  if (it == list.end()) {
    Debugger::Assert(false, "Key is not registered!");
    return;
  }
  const std::string heading = LocalizationHelper::GetString(it->titleLabel);
  SetText(title, heading);
  SetText(shadow, heading);
  SetText(contents, LocalizationHelper::GetString(it->contentLabel));
  // An empty label key keeps the scene's label.
  if (!it->OkButtonLabel.empty()) SetText(OKLabel, LocalizationHelper::GetString(it->OkButtonLabel));
  if (!it->YesButtonLabel.empty()) SetText(YesLabel, LocalizationHelper::GetString(it->YesButtonLabel));
  if (!it->NoButtonLabel.empty()) SetText(NoLabel, LocalizationHelper::GetString(it->NoButtonLabel));
  const bool two = it->buttonCount == NOTICE_POPUP_BUTTONCOUNT::TWO_BOTTON;
  if (OKBtn) OKBtn->SetActive(!two);
  for (auto* b : YesNoBtns)
    if (b) b->SetActive(two);
}

void NoticePopupHandler::Close(const std::string& result) {
  if (Scene::ClosePopup(kPopup, result)) ScreenLog::Get().closed.push_back({kPopup, result});
}

void NoticePopupHandler::OnEscape() {
  SoundHelper::Play("button_back", 1);
  Close("x");
}

void NoticePopupHandler::OnClick(engine::GameObject* item) {
  if (!item) return;
  const std::string& n = item->name();
  // An unlisted name gives null and is ignored without a sound. "NoBtn" gives "no" with the back
  // sound, while "btn_x" gives the same "x" as the back key but with the click sound.
  const char* result = n == "btn_x" ? "x" : n == "OKBtn" ? "ok" : n == "YesBtn" ? "yes" : n == "NoBtn" ? "no" : nullptr;
  if (!result) return;
  SoundHelper::Play(n == "NoBtn" ? "button_back" : "button_click", 1);
  Close(result);
}
