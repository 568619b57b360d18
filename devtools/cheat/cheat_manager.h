#pragma once
// Cheat buttons. An object of the game lists its operations; those carrying a CheatAttribute
// become buttons of the "Cheat" view while it is shown. Callers are kept in registration order.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clone.h"
#include "foundation/core/singleton.h"

namespace ZarnModule::CheatPad {

struct CheatAttribute {
  std::string ButtonName;
};

// One public operation of a caller, marked or not.
struct CheatOperation {
  std::string name;
  std::optional<CheatAttribute> attribute;
  std::function<void()> invoke;
};

// What an object implements to be registered: its public operations in their listed order.
class ICheatCaller {
 public:
  virtual ~ICheatCaller() = default;
  virtual std::vector<CheatOperation> CheatOperations() { return {}; }
};

struct CheatInfo {
  ICheatCaller* caller = nullptr;
  CheatOperation method;
  CheatAttribute attribute;
};

class CheatManager : public Singleton<CheatManager> {
 public:
  void AddCheatButtons(ICheatCaller* caller);
  void RemoveCheatButtons(ICheatCaller* caller);
  std::vector<CheatInfo> GetCheatInfos() const;

  engine::Ref<engine::GameObject> cheatParent;  // never read

 private:
  std::vector<std::pair<ICheatCaller*, std::vector<CheatInfo>>> cheatInfos_;
};

class CheatPadButton;

class CheatView : public engine::Cloneable<CheatView> {
 public:
  engine::Ref<engine::GameObject> cheatParent;
  std::vector<engine::Ref<CheatPadButton>> buttons;

  void OnCloned(const engine::CloneMap& map) override {
    cheatParent = map.MapRef(cheatParent);
    buttons.clear();
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ZarnModule::CheatPad
