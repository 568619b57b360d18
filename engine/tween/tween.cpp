/*
 * Runs tweens and sequences of tweens on the world's frame loop. The engine holds the top-level
 * tweens and moves each by the scaled frame time through Goto, which handles delay, start, loops
 * and the end, and leaves the value itself to GotoPosition. A sequence passes its local time on to
 * its children, which the engine no longer drives once they are nested. Finish jumps to the end
 * state from any point. Finished tweens are only marked at first and are removed from the list
 * later.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace engine {

namespace {
constexpr float kSlack = 1e-5f;
}  // namespace

Tween& Tween::SetId(TweenId v) {
  id_ = std::move(v);
  return *this;
}
Tween& Tween::SetTarget(const void* t) {
  target_ = t;
  return *this;
}
Tween& Tween::SetLink(Object* o) {
  link_ = o;
  // Kept apart from the pointer; passing null takes the link off again.
  linked_ = o != nullptr;
  return *this;
}
Tween& Tween::SetEase(Ease e, float overshootOrAmplitude, float period) {
  ease_ = e;
  overshoot_ = overshootOrAmplitude;
  period_ = period;
  return *this;
}
Tween& Tween::SetDelay(float d) {
  delay_ = d;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops;
  loopType_ = type;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  relative_ = relative;
  return *this;
}
Tween& Tween::From() {
  // Runs at once rather than at the start, and marks the start as captured so Capture won't repeat
  // it. relative_ is read here, so SetRelative has to come before From.
  if (from_ && !captured_ && Alive()) {
    captured_ = true;
    from_(relative_);
  }
  return *this;
}
Tween& Tween::OnStart(std::function<void()> f) {
  onStart_ = std::move(f);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> f) {
  onUpdate_ = std::move(f);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
  onComplete_ = std::move(f);
  return *this;
}

void Tween::AddItem(float at, TweenPtr t, std::function<void()> f) {
  Item item;
  item.at = std::max(0.0f, at);
  if (t) {
    // Hands the child over: the engine skips nested tweens and drops them, and the sequence keeps
    // it alive.
    t->nested_ = true;
    // An endless child would have no end to place later items after, so it plays once.
    if (t->loops_ < 0) t->loops_ = 1;
    // The child's span is read now; a delay or loop count set on it later does not lengthen the
    // sequence.
    duration_ = std::max(duration_, item.at + t->Span());
    // Callbacks leave this alone, so Join lines up with the last tween added. After a 2 s tween at
    // 0, joining a 3 s one puts it at 0 too, and the next Append starts at 3.
    lastStart_ = item.at;
  } else {
    duration_ = std::max(duration_, item.at);
  }
  item.tween = std::move(t);
  item.callback = std::move(f);
  items_.push_back(std::move(item));
}

Tween& Tween::Append(TweenPtr t) {
  AddItem(duration_, std::move(t), {});
  return *this;
}
Tween& Tween::AppendInterval(float seconds) {
  duration_ += std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::AppendCallback(std::function<void()> f) {
  AddItem(duration_, nullptr, std::move(f));
  return *this;
}
Tween& Tween::Insert(float at, TweenPtr t) {
  AddItem(at, std::move(t), {});
  return *this;
}
Tween& Tween::InsertCallback(float at, std::function<void()> f) {
  AddItem(at, nullptr, std::move(f));
  return *this;
}
Tween& Tween::Join(TweenPtr t) {
  AddItem(lastStart_, std::move(t), {});
  return *this;
}

// The delay counts once, not per loop: delay 0.5, duration 2 and 3 loops give 6.5.
float Tween::Span() const { return delay_ + std::max(0.0f, duration_) * std::max(1, loops_); }

void Tween::Capture() {
  if (captured_) return;
  captured_ = true;
  if (capture_) capture_(relative_);
}

void Tween::Begin() {
  started_ = true;
  Capture();
  if (onStart_) onStart_();
}

void Tween::GotoPosition(float position, bool backward) {
  if (!sequence_) {
    if (duration_ <= 0) apply_(backward ? 0.0f : 1.0f);
    else apply_(Evaluate(ease_, backward ? duration_ - position : position, duration_, overshoot_, period_));
    return;
  }
  for (size_t i = 0; i < items_.size() && !finished_; ++i) {
    Item& it = items_[i];
    // Items are in the order they were added, not sorted by time, so a later one may still be due.
    if (position < it.at) continue;
    if (it.tween) {
      it.tween->Goto(position - it.at);
    } else if (!it.fired) {
      // Marked before the call, so a callback that completes this sequence is not run a second
      // time.
      it.fired = true;
      if (it.callback) it.callback();
    }
  }
}

void Tween::ResetItems() {
  for (Item& it : items_) {
    it.fired = false;
    if (!it.tween) continue;
    // captured_ stays set, so a replay runs from the first start values, while OnStart fires
    // again.
    it.tween->started_ = it.tween->finished_ = false;
    it.tween->completedLoops_ = 0;
    it.tween->time_ = 0;
    it.tween->ResetItems();
  }
}

// Moves to an absolute time that includes the delay, and returns whether the tween is finished. If
// its object is gone it ends without touching the value or calling OnComplete.
bool Tween::Goto(float time) {
  if (finished_) return true;
  if (!Alive()) {
    finished_ = true;
    return true;
  }
  time_ = time;
  if (time < delay_) return false;
  if (!started_) Begin();
  // OnStart may have killed or completed this tween.
  if (finished_) return true;
  const float run = time - delay_;
  if (duration_ <= 0) {
    // One loop per call at most, so an endless loop of no length never holds up a frame.
    if (sequence_ && completedLoops_ > 0) ResetItems();
    ++completedLoops_;
    GotoPosition(0, loopType_ == LoopType::Yoyo && completedLoops_ % 2 == 0);
    if (onUpdate_) onUpdate_();
    if (loops_ >= 0 && completedLoops_ >= std::max(1, loops_)) Finish(true);
    return finished_;
  }
  // Frame times add up in float: a run within kSlack of a boundary has reached it.
  if (loops_ >= 0 && run + kSlack >= duration_ * std::max(1, loops_)) {
    Finish(true);
    return true;
  }
  // With duration 2 and run 5 this is loop 2 at position 1. The cap keeps the cast within int for
  // very long runs.
  const int loop = static_cast<int>(std::min(std::floor((run + kSlack) / duration_), 2.0e9f));
  if (loop > completedLoops_) {
    if (sequence_) {
      // Plays what was still due in the old loop before its items are made ready again; otherwise
      // a callback near the end could be skipped.
      GotoPosition(duration_, false);
      ResetItems();
    }
    completedLoops_ = loop;
  }
  // The slack can start a loop slightly early, which would make the position negative.
  GotoPosition(std::max(0.0f, run - static_cast<float>(loop) * duration_), loopType_ == LoopType::Yoyo && loop % 2 == 1);
  if (onUpdate_ && !finished_) onUpdate_();
  return finished_;
}

void Tween::Finish(bool withCallbacks) {
  if (finished_) return;
  if (!Alive()) {
    finished_ = true;
    return;
  }
  // A tween completed during its delay still needs its start value before the end can be applied.
  if (!started_) {
    started_ = true;
    Capture();
    if (withCallbacks && onStart_) onStart_();
  }
  if (sequence_) {
    for (size_t i = 0; i < items_.size(); ++i) {
      Item& it = items_[i];
      if (it.tween) {
        it.tween->Finish(withCallbacks);
      } else if (!it.fired) {
        it.fired = true;
        if (withCallbacks && it.callback) it.callback();
      }
    }
  } else {
    // An even number of yoyo loops ends on a backward one, so 2 loops finish at the start value
    // and 3 at the end value.
    const bool backAtStart = loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
    apply_(backAtStart ? 0.0f : 1.0f);
  }
  // Set before OnComplete, so the callback sees a finished tween and cannot finish it again.
  finished_ = true;
  if (withCallbacks && onComplete_) onComplete_();
}

TweenEngine::TweenEngine() {
  // Scaled time drives the tweens, so a time scale of 0 holds them still.
  World::Current().AddFrameHook(FramePhase::Tweens, [this] { Update(World::Current().clock().deltaTime()); });
  // On a scene switch, values jump to their end without running callbacks.
  SceneManager::Get().AddSwitchHook([this] { CompleteAll(false); }, 10);
}

TweenEngine& TweenEngine::Get() { return World::Current().Service<TweenEngine>(); }

TweenPtr TweenEngine::Add(TweenPtr t) {
  tweens_.push_back(t);
  return t;
}

TweenPtr TweenEngine::Sequence() {
  auto t = std::make_shared<Tween>();
  t->sequence_ = true;
  return Add(t);
}

bool TweenEngine::Matches(const Tween& t, const TweenId& id) {
  // Children of a sequence can't be addressed alone, and an empty id matches nothing.
  if (t.finished_ || t.nested_ || id.empty() || !t.Alive()) return false;
  return t.id_ == id || (t.target_ && TweenId(t.target_) == id);
}

void TweenEngine::Update(float dt) {
  const size_t n = tweens_.size();  // tweens started by callbacks wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    // A callback may add tweens and move the list's storage, so the loop holds its own pointer.
    TweenPtr t = tweens_[i];
    if (t->finished_ || t->nested_) continue;
    t->Goto(t->time_ + dt);
  }
  std::erase_if(tweens_, [](const TweenPtr& t) { return t->finished_ || t->nested_; });
}

int TweenEngine::CompleteAll(bool withCallbacks) {
  int n = 0;
  // Walks a copy, because callbacks may change the list.
  for (const TweenPtr& t : std::vector<TweenPtr>(tweens_))
    if (!t->finished_ && !t->nested_) {
      t->Finish(withCallbacks);
      ++n;
    }
  std::erase_if(tweens_, [](const TweenPtr& t) { return t->finished_ || t->nested_; });
  return n;
}

int TweenEngine::Complete(const TweenId& idOrTarget, bool withCallbacks) {
  int n = 0;
  for (const TweenPtr& t : std::vector<TweenPtr>(tweens_))
    if (Matches(*t, idOrTarget)) {
      t->Finish(withCallbacks);
      ++n;
    }
  return n;
}

int TweenEngine::Kill(const TweenId& idOrTarget) {
  int n = 0;
  for (const TweenPtr& t : tweens_)
    if (Matches(*t, idOrTarget)) {
      // Only marked: the value stays where it is and no callback runs, so the list can be walked
      // directly.
      t->finished_ = true;
      ++n;
    }
  return n;
}

bool TweenEngine::IsPlaying(const TweenId& idOrTarget) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const TweenPtr& t) { return Matches(*t, idOrTarget); });
}

int TweenEngine::ActiveCount() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return !t->finished_ && !t->nested_ && t->Alive(); }));
}

}  // namespace engine
