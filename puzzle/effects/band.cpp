/*
 * Drives a band that opens over the board, slides one word through and hides itself again. Show
 * chooses the text and hands Animate a completion that hides the parts; Animate builds one tween
 * sequence under the component's instance id, so a restart or Skip can address it. The queued text
 * is shared by all bands of the current world, while the praise index belongs to each band. Every
 * entry point that touches the parts binds them first or checks them for null.
 */
#include "puzzle/effects/band.h"

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "engine/tween/shortcuts.h"
#include "foundation/core/handler_interfaces.h"
#include "presentation/services/omb_sound_helper.h"
#include "puzzle/play/play_scene_handler.h"
#include "puzzle/util/child_part.h"

namespace {

// A part the scene leaves out starts hidden, as the band does.
engine::GameObject* HiddenChild(engine::GameObject* parent, const char* name) {
  // A child the scene already has keeps its active state; only one created here is switched off.
  if (engine::Transform* found = parent->transform().Find(name)) return found->gameObject();
  auto* go = engine::World::Current().CreateGameObject(name, parent);
  go->SetActive(false);
  return go;
}

void SetActive(engine::GameObject* go, bool value) {
  if (go) go->SetActive(value);
}

constexpr engine::Vector3 kWordRest{0, 0, -2};

}  // namespace

Band::Band() {
  OnMessage("OnTouchBegan", [this](const std::any&) {
    // The search starts at the parent, so a handler on the band's own object is not considered,
    // and it stops at the nearest handler so that one press is delivered once.
    for (engine::GameObject* g = gameObject()->parent(); g; g = g->parent())
      for (auto& c : g->components())
        if (dynamic_cast<IHandlerBase*>(c.get())) {
          g->SendMessage("OnClickDown", gameObject());
          return;
        }
  });
}

void Band::Awake() { Bind(); }

// Runs from Awake, Show or Animate, whichever comes first. Parts assigned beforehand are kept, and
// word must be settled before its two labels because they are looked up beneath it.
void Band::Bind() {
  if (bound_) return;
  bound_ = true;
  engine::GameObject* self = gameObject();
  if (!bg) bg = HiddenChild(self, "bg");
  if (!band) band = HiddenChild(self, "band");
  if (!word) word = HiddenChild(self, "word");
  if (!wordLabel) wordLabel = puzzleutil::ChildPart<engine::TextMesh>(word, "wordLabel");
  if (!wordShadow) wordShadow = puzzleutil::ChildPart<engine::TextMesh>(word, "wordShadow");
}

const std::string& Band::text() const {
  static const std::string kNone;
  return wordLabel ? wordLabel->text : kNone;
}

bool Band::showing() const { return band && band->activeSelf(); }

void Band::Show() {
  Bind();
  if (!offanimate) PlaySceneHandler::enableBtn() = false;
  std::string shown;
  if (queText() != "none") {
    shown = queText();
    // Putting "none" back makes the queued text serve one Show only.
    queText() = "none";
  } else {
    // The index moves before it is used: a new band goes from 0 to 1 and shows "CRAZY GOOD!", and
    // 14 wraps to 0, "NICE WORK!".
    clearSentenceIndex = clearSentenceIndex >= 14 ? 0 : clearSentenceIndex + 1;
    shown = clearSentence[clearSentenceIndex];
  }
  wordLabel->text = shown;
  wordShadow->text = shown;
  if (!offanimate) OmbSoundHelper::Play("bubble_spread");
  Animate([this] {
    SetActive(word, false);
    SetActive(bg, false);
    SetActive(band, false);
    // The slide out leaves the word at x -15, so it is put back at rest once hidden.
    if (word) word->transform().localPosition = kWordRest;
  });
}

void Band::Animate(std::function<void()> callback) {
  Bind();
  SetActive(bg, true);
  SetActive(band, true);
  auto& tweens = engine::TweenEngine::Get();
  // Without this, an older sequence would go on moving the same transforms, and its completion
  // could hide the band in the middle of the new run.
  tweens.Kill(GetInstanceID());
  SetActive(word, false);
  if (!offanimate) OmbSoundHelper::Play("bubble_spread");
  band->transform().localScale = offanimate ? engine::Vector3{1, 1, 1} : engine::Vector3{1, 0, 1};
  word->transform().localPosition = offanimate ? kWordRest : engine::Vector3{-15, 0, -2};
  SetActive(word, true);

  using engine::Tweens::LocalMove;
  using engine::Tweens::Scale;
  // With delay 0 the animated run opens the band from 0 to 0.1 s, brings the word in from 0.1 to
  // 0.6, takes it out from 0.8 to 1.3 and closes the band by 1.4.
  auto seq = tweens.Sequence();
  seq->SetId(GetInstanceID()).OnComplete(std::move(callback));
  seq->Insert(delay, Scale(band->transform(), {1, 1, 1}, 0.1f));
  seq->InsertCallback(delay + 0.1f, [] {});
  if (offanimate) {
    auto in = LocalMove(word->transform(), kWordRest, 0.5f);
    in->SetEase(engine::Ease::OutExpo);
    // The word is already at rest, so this move shows nothing; it stretches the sequence to at
    // least 1.5 s, which keeps the band up before the completion hides it.
    seq->Insert(1.0f, in);
    return;
  }
  auto in = LocalMove(word->transform(), {1, 0, -2}, 0.5f);
  in->SetEase(engine::Ease::OutExpo);
  seq->Insert(delay + 0.1f, in);
  auto out = LocalMove(word->transform(), {-15, 0, -2}, 0.5f);
  out->SetEase(engine::Ease::InExpo);
  seq->Insert(delay + 0.8f, out);
  seq->Insert(delay + 1.3f, Scale(band->transform(), {1, 0, 1}, 0.1f));
}

void Band::Skip() {
  engine::TweenEngine::Get().Complete(GetInstanceID(), true);
  // Also hides the band when no sequence was running to complete.
  Reset();
}

void Band::Reset() {
  SetActive(bg, false);
  SetActive(band, false);
  SetActive(word, false);
}
