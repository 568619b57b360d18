#pragma once
// Load phases run once at start, in engine order; hooks of one phase run in registration order,
// which nothing may rely on.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LoadPhase {
  AfterSceneLoad = 0,
  BeforeSceneLoad = 1,
  AfterAssembliesLoaded = 2,
  BeforeSplashScreen = 3,
  SubsystemRegistration = 4,
};

class LoadPhases {
 public:
  struct Hook {
    LoadPhase phase;
    std::string name;
    std::function<void()> run;
  };

  void Register(LoadPhase phase, std::string name, std::function<void()> run) {
    hooks_.push_back({phase, std::move(name), std::move(run)});
  }
  // Runs one phase's hooks. An exception from a hook is logged and the next hook runs.
  void Run(LoadPhase phase);
  // Registration, after assemblies, before splash, before first scene, loadFirstScene, after first scene.
  void RunAll(const std::function<void()>& loadFirstScene);

  static constexpr LoadPhase kOrder[] = {LoadPhase::SubsystemRegistration, LoadPhase::AfterAssembliesLoaded,
                                         LoadPhase::BeforeSplashScreen, LoadPhase::BeforeSceneLoad};

 private:
  std::vector<Hook> hooks_;
};

}  // namespace engine
