#pragma once
// The least of the tweening library so far: float and colour tweens through a getter and a
// setter, eases, ids, delay, complete/kill, advanced on scaled time in the frame's tween pass
// (in start order, so the later-started tween writes last). The default ease is out-quad.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic };
float Evaluate(Ease ease, float t);

class Tween {
 public:
  std::string id;
  const void* target = nullptr;
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  std::function<void()> onComplete;

  Tween& SetId(std::string v) {
    id = std::move(v);
    return *this;
  }
  Tween& SetTarget(const void* t) {
    target = t;
    return *this;
  }
  Tween& SetEase(Ease e) {
    ease = e;
    return *this;
  }
  Tween& SetDelay(float d) {
    delay = d;
    return *this;
  }
  Tween& OnComplete(std::function<void()> f) {
    onComplete = std::move(f);
    return *this;
  }
  bool IsActive() const { return !finished_; }

 private:
  friend class TweenEngine;
  std::function<void()> start_;        // captures the start value
  std::function<void(float)> apply_;   // eased 0..1
  float elapsed_ = 0;
  bool started_ = false;
  bool finished_ = false;
};

class TweenEngine {
 public:
  TweenEngine();
  static TweenEngine& Get();  // of the current world

  std::shared_ptr<Tween> To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  std::shared_ptr<Tween> To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);

  // Each returns the number of tweens it ended.
  int CompleteAll(bool withCallbacks = false);
  int Complete(const std::string& id, bool withCallbacks = false);
  int Kill(const std::string& id);
  int KillTarget(const void* target);
  bool IsPlaying(const std::string& id) const;
  int ActiveCount() const;

  void Update(float dt);

 private:
  std::vector<std::shared_ptr<Tween>> tweens_;
  std::shared_ptr<Tween> Add(std::shared_ptr<Tween> t);
  void Finish(Tween& t, bool withCallbacks);
};

}  // namespace engine
