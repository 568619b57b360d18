#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace engine {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
  }
  return t;
}

TweenEngine::TweenEngine() {
  World::Current().AddFrameHook(FramePhase::Tweens, [this] { Update(World::Current().clock().deltaTime()); });
  SceneManager::Get().AddSwitchHook([this] { CompleteAll(false); }, 10);
}

TweenEngine& TweenEngine::Get() { return World::Current().Service<TweenEngine>(); }

std::shared_ptr<Tween> TweenEngine::Add(std::shared_ptr<Tween> t) {
  tweens_.push_back(t);
  return t;
}

std::shared_ptr<Tween> TweenEngine::To(std::function<float()> get, std::function<void(float)> set, float end,
                                       float duration) {
  auto t = std::make_shared<Tween>();
  t->duration = duration;
  auto from = std::make_shared<float>(0);
  t->start_ = [get, from] { *from = get(); };
  t->apply_ = [set, from, end](float k) { set(*from + (end - *from) * k); };
  return Add(t);
}

std::shared_ptr<Tween> TweenEngine::To(std::function<Color()> get, std::function<void(Color)> set, Color end,
                                       float duration) {
  auto t = std::make_shared<Tween>();
  t->duration = duration;
  auto from = std::make_shared<Color>();
  t->start_ = [get, from] { *from = get(); };
  t->apply_ = [set, from, end](float k) {
    const Color f = *from;
    set({f.r + (end.r - f.r) * k, f.g + (end.g - f.g) * k, f.b + (end.b - f.b) * k, f.a + (end.a - f.a) * k});
  };
  return Add(t);
}

void TweenEngine::Finish(Tween& t, bool withCallbacks) {
  if (t.finished_) return;
  if (!t.started_) {
    t.started_ = true;
    t.start_();
  }
  t.apply_(Evaluate(t.ease, 1));
  t.finished_ = true;
  if (withCallbacks && t.onComplete) t.onComplete();
}

void TweenEngine::Update(float dt) {
  const size_t n = tweens_.size();  // tweens started by callbacks wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    auto t = tweens_[i];
    if (t->finished_) continue;
    t->elapsed_ += dt;
    if (t->elapsed_ < t->delay) continue;
    if (!t->started_) {
      t->started_ = true;
      t->start_();
    }
    const float run = t->elapsed_ - t->delay;
    if (t->duration <= 0 || run >= t->duration) {
      Finish(*t, true);
    } else {
      t->apply_(Evaluate(t->ease, run / t->duration));
    }
  }
  std::erase_if(tweens_, [](auto& t) { return t->finished_; });
}

int TweenEngine::CompleteAll(bool withCallbacks) {
  int n = 0;
  for (auto t : std::vector<std::shared_ptr<Tween>>(tweens_))
    if (!t->finished_) {
      Finish(*t, withCallbacks);
      ++n;
    }
  std::erase_if(tweens_, [](auto& t) { return t->finished_; });
  return n;
}

int TweenEngine::Complete(const std::string& id, bool withCallbacks) {
  int n = 0;
  for (auto t : std::vector<std::shared_ptr<Tween>>(tweens_))
    if (!t->finished_ && t->id == id) {
      Finish(*t, withCallbacks);
      ++n;
    }
  return n;
}

int TweenEngine::Kill(const std::string& id) {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->finished_ && t->id == id) {
      t->finished_ = true;
      ++n;
    }
  return n;
}

int TweenEngine::KillTarget(const void* target) {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->finished_ && t->target == target) {
      t->finished_ = true;
      ++n;
    }
  return n;
}

bool TweenEngine::IsPlaying(const std::string& id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](auto& t) { return !t->finished_ && t->id == id; });
}

int TweenEngine::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->finished_; }));
}

}  // namespace engine
