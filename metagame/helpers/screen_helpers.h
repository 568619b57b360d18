#pragma once
// Small helpers the screens share: the data-sync support test, a sound-effect shortcut, the
// main-thread action queue, safe-area offsets and an empty marker component.
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "engine/core/component.h"
#include "foundation/core/singleton.h"

class MultiPlatformUtility {
 public:
  // The cloud SDK is the real one, not its mock.
  static bool IsDataSyncSupported();
};

class SoundHelper {
 public:
  // Once at that volume, pitch 1, while sound effects are on.
  static void Play(const std::string& clip, float volume);
};

// Actions handed over from any thread, run on the main thread at the start of the next frame.
class MainThreadKeeper : public SingletonComponent<MainThreadKeeper> {
 public:
  static void AddQueue(std::function<void()> action);
  void Initialize() {}

 protected:
  void Update() override;

 private:
  struct Queue {
    std::mutex lock;
    std::deque<std::function<void()>> actions;
  };
  static Queue& Q() { return engine::World::Current().Service<Queue>(); }
};

// Moves a top object below the screen's cut-out, or a bottom one above the banner's inset,
// once, in the first frame in which the ad manager exists.
class SafeAreaController : public engine::Component {
 public:
  enum class POSES : int { TOP = 0, BOTTOM = 1 };
  POSES poses = POSES::TOP;
  bool shouldLower = false;
  bool waitAdmanager = false;
  static float& poseCacheTop() { return S().top; }
  static float& poseCacheBottom() { return S().bottom; }

 protected:
  void Update() override;

 private:
  struct Statics {
    float top = 0, bottom = 0;
  };
  static Statics& S() { return engine::World::Current().Service<Statics>(); }
};

class SceneDeco : public engine::Component {};
