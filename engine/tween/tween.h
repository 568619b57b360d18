#pragma once
// The tweening library: value tweens through a getter and a setter, eased, with delay, loops
// (a count or -1 forever; restart or yo-yo), relative and from, start/update/complete callbacks,
// and sequences (append, interval, callback, insert at a time, join). Tweens run on scaled time
// in the frame's tween pass, in start order, so the later-started tween writes last. A switch of
// engine scene completes every tween without callbacks.
//
// Ids are an int, a text or a target object and never match across kinds. Kill stops a tween
// where it is; Complete jumps it to its end and runs its callbacks only when asked. Both reach
// top-level tweens only (a tween inside a sequence belongs to the sequence).
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {

class TweenId {
 public:
  TweenId() = default;
  TweenId(int v) : v_(v) {}
  TweenId(std::string v) : v_(std::move(v)) {}
  TweenId(const char* v) : v_(std::string(v)) {}
  template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>)
  TweenId(T* target) : v_(static_cast<const void*>(target)) {}

  bool empty() const { return v_.index() == 0; }
  friend bool operator==(const TweenId&, const TweenId&) = default;

 private:
  std::variant<std::monostate, int, std::string, const void*> v_;
};

enum class LoopType { Restart, Yoyo };

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

class Tween {
 public:
  // Settings; each returns the tween for chaining.
  Tween& SetId(TweenId v);
  Tween& SetTarget(const void* t);
  // Binds the tween to an object: it is killed once the object is gone.
  Tween& SetLink(Object* o);
  Tween& SetEase(Ease e, float overshootOrAmplitude = kDefaultOvershoot, float period = 0);
  Tween& SetDelay(float d);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value counts from the start value.
  Tween& SetRelative(bool relative = true);
  // Makes the given end value the start: the target jumps there now and tweens back to where it
  // was (relative: to where it was, from there plus the value).
  Tween& From();
  Tween& OnStart(std::function<void()> f);
  Tween& OnUpdate(std::function<void()> f);
  Tween& OnComplete(std::function<void()> f);

  // Sequences (a tween made by TweenEngine::Sequence). A nested tween that loops forever plays
  // once; nested tweens leave the engine's own list.
  Tween& Append(TweenPtr t);
  Tween& AppendInterval(float seconds);
  Tween& AppendCallback(std::function<void()> f);
  Tween& Insert(float at, TweenPtr t);
  Tween& InsertCallback(float at, std::function<void()> f);
  // At the start time of the tween appended, inserted or joined last.
  Tween& Join(TweenPtr t);

  bool IsActive() const { return !finished_; }
  bool IsSequence() const { return sequence_; }
  // One loop's length (a sequence: up to the end of its last item).
  float Duration() const { return duration_; }
  const TweenId& id() const { return id_; }
  const void* target() const { return target_; }
  Ease ease() const { return ease_; }
  int loops() const { return loops_; }
  float delay() const { return delay_; }
  // Loops finished so far.
  int CompletedLoops() const { return completedLoops_; }

 private:
  friend class TweenEngine;
  template <class T>
  friend TweenPtr MakeValueTween(std::function<T()> get, std::function<void(T)> set, T end, float duration);

  struct Item {
    float at = 0;
    TweenPtr tween;
    std::function<void()> callback;
    bool fired = false;
  };

  TweenId id_;
  const void* target_ = nullptr;
  Ref<Object> link_;
  bool linked_ = false;
  float duration_ = 0;
  float delay_ = 0;
  Ease ease_ = kDefaultEase;
  float overshoot_ = kDefaultOvershoot, period_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  bool relative_ = false;
  std::function<void()> onStart_, onUpdate_, onComplete_;

  // Value tweens: capture_ reads the start value (once), from_ turns a to-tween around,
  // apply_ writes the value at an eased fraction.
  std::function<void(bool relative)> capture_;
  std::function<void(bool relative)> from_;
  std::function<void(float)> apply_;
  bool captured_ = false;

  bool sequence_ = false;
  std::vector<Item> items_;
  float lastStart_ = 0;
  bool nested_ = false;

  float time_ = 0;  // since the tween began, delay included
  bool started_ = false;
  bool finished_ = false;
  int completedLoops_ = 0;

  bool Alive() const { return !linked_ || link_.Get() != nullptr; }
  float Span() const;  // delay + all loops (nested: loops count at least once)
  void Capture();
  void Begin();
  // Advances to `time` since the tween began; returns true when it ended.
  bool Goto(float time);
  void GotoPosition(float position, bool backward);
  void ResetItems();
  void Finish(bool withCallbacks);
  void AddItem(float at, TweenPtr t, std::function<void()> f);
};

template <class T>
TweenPtr MakeValueTween(std::function<T()> get, std::function<void(T)> set, T end, float duration);

class TweenEngine {
 public:
  TweenEngine();
  static TweenEngine& Get();  // of the current world

  template <class T>
  TweenPtr To(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    return Add(MakeValueTween<T>(std::move(get), std::move(set), end, duration));
  }
  TweenPtr To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return To<float>(std::move(get), std::move(set), end, duration);
  }
  TweenPtr To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    return To<Color>(std::move(get), std::move(set), end, duration);
  }
  TweenPtr Sequence();

  // Each returns the number of tweens it ended. Matching is by id, or by target for a target
  // id; only running top-level tweens match.
  int CompleteAll(bool withCallbacks = false);
  int Complete(const TweenId& idOrTarget, bool withCallbacks = false);
  int Kill(const TweenId& idOrTarget);
  int KillTarget(const void* target) { return Kill(TweenId(target)); }
  bool IsPlaying(const TweenId& idOrTarget) const;
  int ActiveCount() const;

  void Update(float dt);

 private:
  std::vector<TweenPtr> tweens_;
  TweenPtr Add(TweenPtr t);
  static bool Matches(const Tween& t, const TweenId& id);
};

// Interpolation of the value types the tweens carry.
inline float Lerp(float a, float b, float k) { return a + (b - a) * k; }
inline Vector2 Lerp(Vector2 a, Vector2 b, float k) { return {Lerp(a.x, b.x, k), Lerp(a.y, b.y, k)}; }
inline Vector3 Lerp(Vector3 a, Vector3 b, float k) {
  return {Lerp(a.x, b.x, k), Lerp(a.y, b.y, k), Lerp(a.z, b.z, k)};
}
inline Color Lerp(Color a, Color b, float k) {
  return {Lerp(a.r, b.r, k), Lerp(a.g, b.g, k), Lerp(a.b, b.b, k), Lerp(a.a, b.a, k)};
}
inline float Plus(float a, float b) { return a + b; }
inline Vector2 Plus(Vector2 a, Vector2 b) { return a + b; }
inline Vector3 Plus(Vector3 a, Vector3 b) { return a + b; }
inline Color Plus(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

template <class T>
TweenPtr MakeValueTween(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  auto t = std::make_shared<Tween>();
  t->duration_ = duration;
  struct Values {
    T from{}, to{}, given{};
  };
  auto v = std::make_shared<Values>();
  v->given = end;
  t->capture_ = [get, v](bool relative) {
    v->from = get();
    v->to = relative ? Plus(v->from, v->given) : v->given;
  };
  t->from_ = [get, set, v](bool relative) {
    v->to = get();
    v->from = relative ? Plus(v->to, v->given) : v->given;
    set(v->from);
  };
  t->apply_ = [set, v](float k) { set(Lerp(v->from, v->to, k)); };
  return t;
}

}  // namespace engine
