#pragma once
// The interface binder: one method per load phase that makes each provider and hands it to its
// receiver, in a fixed order. Nothing is caught: a receiver that rejects a provider ends the
// phase method there.
namespace ZarnModule::Spindlet::Generated {

class RuntimeGeneratedInitializer {
 public:
  static void SubsystemRegistration();
  static void AfterAssembliesLoaded();
  static void BeforeSplashScreen();
  static void BeforeSceneLoad();
  static void AfterSceneLoad();
};

}  // namespace ZarnModule::Spindlet::Generated
