/*
 * Drives text entry and the tester pad's lists through fed input events, so the code under test
 * sees what a player's hand would cause. Each step looks an element up, feeds a tap at its centre
 * and calls the caller's settle, because the next lookup depends on what those frames changed.
 * Choosing a row goes from pad to tab to list to row in that order, and the first thing missing
 * ends it with an error text. The pad is left open afterwards.
 */
#include "app/tools/consent_cheat.h"

#include "analytics/consent/consent_windows.h"
#include "app/tools/consent_input.h"
#include "devtools/cheat/cheat_pad_manager.h"
#include "devtools/cheat/cheat_pad_object.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

namespace tools::consent {

namespace {

using ZarnModule::CheatPad::CheatPadObject;

// Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre: (100, 200) and (300,
// 260) give (200, 230). The object must have a RectTransform.
engine::Vector2 Centre(engine::GameObject* go) {
  const auto c = go->GetComponent<engine::RectTransform>()->GetWorldCorners();
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

void Tap(engine::GameObject* go, const Settle& settle) {
  const auto at = Centre(go);
  engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Began, at)},
                       {engine::InputEvent::MouseAt(engine::TouchPhase::Ended, at)}});
  settle();
}

// Holds the right button for 0.6 s in a corner while the pad is shut.
void OpenPad(const Settle& settle) {
  // An open pad is left as it is, so several list tokens in a row can share it.
  if (CheatPadManager::Instance().IsActive()) return;
  const engine::Vector2 corner{10, 10};
  engine::Input::Feed({{engine::InputEvent::RightButtonAt(true, corner)}});
  // 36 empty frames of 1/60 s make the hold. With press and release that is 38 frames, within the
  // 60 that one settle of the tool runs.
  for (int i = 0; i < 36; ++i) engine::Input::Feed({{}});
  engine::Input::Feed({{engine::InputEvent::RightButtonAt(false, corner)}});
  settle();
}

}  // namespace

std::string TypeText(const std::string& text, const Settle& settle) {
  const auto shown = ZarnModule::OmbConsent::ConsentWindows::Shown();
  auto* field = shown.empty() ? nullptr : Find(shown.back().root.Get(), "inputField");
  if (!field) return "the window has no 'inputField'";
  // Settles before any text is fed, so the field has received the tap by then.
  Tap(field, settle);
  std::vector<engine::InputFrame> frames;
  for (size_t i = 0; i < text.size();) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they stay with their first byte: a
    // two-byte letter is typed in one frame, not as two broken halves.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    frames.push_back({engine::InputEvent::TextTyped(text.substr(i, n))});
    i += n;
  }
  // Only queued here; the caller's frames do the typing.
  engine::Input::Feed(frames);
  return "";
}

std::string ChooseInCheatList(const std::string& key, const std::string& list, const std::string& row, const Settle& settle) {
  auto* pad = CheatPadManager::Instance().GetCheatPadObject();
  if (!pad) return "no cheat pad";
  OpenPad(settle);
  if (!CheatPadManager::Instance().IsActive()) return "the cheat pad did not open";
  const CheatPadObject::CheatViewInfo* info = nullptr;
  for (const auto& i : pad->cheatViewInfos)
    if (i.removeKey && *i.removeKey == key) info = &i;
  if (!info || !info->tab || !info->view) return "the cheat pad has no '" + key + "' tab";
  engine::GameObject* view = info->view.Get();
  // Find skips inactive objects, so the tab is selected before its list is looked up. A tab that
  // is already on is not tapped again.
  if (!info->tab->toggle || !info->tab->toggle->isOn()) Tap(info->tab->gameObject(), settle);
  auto* control = Find(view, list);
  auto* dropdown = control ? control->GetComponent<engine::Dropdown>() : nullptr;
  if (!dropdown) return "the '" + key + "' tab has no '" + list + "'";
  // The size stands for "not found". If two options have the same text, the last one wins.
  size_t index = dropdown->options.size();
  for (size_t i = 0; i < dropdown->options.size(); ++i)
    if (dropdown->options[i] == row) index = i;
  if (index == dropdown->options.size()) return "the '" + list + "' has no row '" + row + "'";
  if (!dropdown->expanded()) Tap(control, settle);
  // Read only after the list is expanded. Rows are matched to options by position.
  const auto rows = dropdown->Rows();
  if (index >= rows.size()) return "the '" + list + "' did not open";
  Tap(rows[index], settle);
  return "";
}

nlohmann::ordered_json Tabs() {
  auto tabs = nlohmann::ordered_json::array();
  auto* pad = CheatPadManager::Instance().GetCheatPadObject();
  if (!pad) return tabs;
  for (const auto& i : pad->cheatViewInfos) {
    if (!i.tab) continue;
    tabs.push_back({{"title", i.tab->title()},
                    {"key", i.removeKey ? nlohmann::ordered_json(*i.removeKey) : nlohmann::ordered_json(nullptr)},
                    {"on", i.tab->toggle && i.tab->toggle->isOn()}});
  }
  return tabs;
}

}  // namespace tools::consent
