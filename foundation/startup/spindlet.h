#pragma once
// Load phases and assign rules of the interface binder; the numbers are the engine's phase values.
namespace ZarnModule::Spindlet {

enum class ReceiveInterfaceLoadType : int {
  InitializeOnLoad = -1,  // the authoring environment's load; never at run time
  AfterSceneLoad = 0,
  BeforeSceneLoad = 1,
  AfterAssembliesLoaded = 2,
  BeforeSplashScreen = 3,
  SubsystemRegistration = 4,
};

enum class ReceiveInterfaceAssignType : int { DefaultOrOne = 0, MustExist = 1, UseHighestOrder = 2 };

}  // namespace ZarnModule::Spindlet
