/*
 * Turns input tokens into taps on the topmost consent window. IsInputToken checks a token's form
 * while the script is parsed; Press later finds the element by object name, link or character and
 * feeds a press and a release at its centre. Nothing here runs frames, so a tap takes effect only
 * when the caller ticks the world. Lookups see active objects only, and a missing element gives an
 * error text instead of a tap.
 */
#include "app/tools/consent_input.h"

#include <algorithm>
#include <functional>

#include "analytics/consent/consent_windows.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_links.h"

namespace tools::consent {

namespace {

using ZarnModule::OmbConsent::ConsentWindows;

// A token's argument plus the suffix is the object's name: "toggle:tos" taps "tosToggle" and
// "click:start" taps "startBtn".
struct Kind {
  const char* verb;
  std::vector<std::string> names;  // empty: any non-empty id
  const char* suffix;
};
const Kind kKinds[] = {
    {"toggle", {"tos", "privacy", "ads", "data", "subscribe"}, "Toggle"},
    {"click", {"start", "save", "agree", "close", "ok", "continue"}, "Btn"},
    {"link", {}, ""},
};

// The last shown window counts as the top one; null when none is open.
engine::GameObject* Top() {
  const auto shown = ConsentWindows::Shown();
  return shown.empty() ? nullptr : shown.back().root.Get();
}

void Tap(engine::Vector2 at) {
  // Press and release go into separate frames, so the engine sees them as two steps.
  engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Began, at)},
                       {engine::InputEvent::MouseAt(engine::TouchPhase::Ended, at)}});
}

std::string Element(const std::string& objectName) {
  // Find accepts null, so having no window ends in the same error as a missing element.
  auto* go = Find(Top(), objectName);
  auto* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt) return "the window has no '" + objectName + "'";
  const auto c = rt->GetWorldCorners();
  Tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  return "";
}

std::string Link(const std::string& id) {
  // The first text that has the link is used.
  for (auto* t : TopTexts())
    if (auto at = engine::TextLinks::LinkCenter(*t, id, nullptr)) {
      Tap(*at);
      return "";
    }
  return "the window has no link '" + id + "'";
}

// Taps beside the links of a linked text, to show what a tap on plain characters does.
std::string NoLink() {
  for (auto* t : TopTexts()) {
    const auto links = engine::TextLinks::Links(*t);
    if (links.empty()) continue;
    for (size_t i = 0;; ++i) {
      // Link ranges are half-open: with a link over 0 to 5, characters 0 to 4 are skipped and 5 is
      // tried.
      const bool inside = std::any_of(links.begin(), links.end(), [i](const auto& l) { return i >= l.first && i < l.last; });
      if (inside) continue;
      auto at = engine::TextLinks::CharacterCenter(*t, i, nullptr);
      // No centre for this index ends the search in this text and moves on to the next one.
      if (!at) break;
      Tap(*at);
      return "";
    }
  }
  return "the window has no linked text with a character outside its links";
}

}  // namespace

// Depth first, the object itself before its children, so the first match in hierarchy order wins.
// An inactive object hides its whole subtree.
engine::GameObject* Find(engine::GameObject* go, const std::string& name) {
  if (!go || !go->activeInHierarchy()) return nullptr;
  if (go->name() == name) return go;
  for (auto* c : go->transform().children())
    if (auto* f = Find(c->gameObject(), name)) return f;
  return nullptr;
}

std::vector<engine::UIText*> TopTexts() {
  std::vector<engine::UIText*> out;
  std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* go) {
    if (!go->activeInHierarchy()) return;
    for (auto* t : go->GetComponents<engine::UIText>())
      if (!t->text.empty()) out.push_back(t);
    for (auto* c : go->transform().children()) walk(c->gameObject());
  };
  if (auto* top = Top()) walk(top);
  return out;
}

// False has two meanings: with `why` filled the verb is known but its argument is wrong, and with
// `why` untouched the token is not an input token at all.
bool IsInputToken(const std::string& token, std::string& why) {
  if (token == "nolink") return true;
  const size_t colon = token.find(':');
  const std::string verb = token.substr(0, colon), arg = colon == std::string::npos ? "" : token.substr(colon + 1);
  for (const auto& k : kKinds) {
    if (verb != k.verb) continue;
    const bool ok = !arg.empty() && (k.names.empty() || std::find(k.names.begin(), k.names.end(), arg) != k.names.end());
    if (ok) return true;
    std::string form = std::string(k.verb) + ":";
    if (k.names.empty()) form += "ID";
    for (size_t i = 0; i < k.names.size(); ++i) form += (i ? "|" : "") + k.names[i];
    why = "bad token '" + token + "': " + form;
    return false;
  }
  return false;
}

// Expects a token that IsInputToken has accepted; the argument is not checked again.
std::string Press(const std::string& token) {
  if (token == "nolink") return NoLink();
  const size_t colon = token.find(':');
  const std::string verb = token.substr(0, colon), arg = token.substr(colon + 1);
  // Links are found by id inside texts, not by object name, so they leave before the suffix
  // lookup.
  if (verb == "link") return Link(arg);
  for (const auto& k : kKinds)
    if (verb == k.verb) return Element(arg + k.suffix);
  return "unknown input '" + token + "'";
}

}  // namespace tools::consent
