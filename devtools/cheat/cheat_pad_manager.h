#pragma once
// The tester overlay's manager: makes the overlay from the resource "CheatPadObject" the first
// time a user-level change finds the developer-cheat flag, and passes the other modules' calls
// on to it. Before the overlay exists every overlay call only warns "CheatPadObject is null".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "foundation/core/event.h"
#include "foundation/core/singleton.h"

namespace ZarnModule::CheatPad {

class CheatPadObject;

// What a component implements to become one of the pad's tabs.
class ICheatPadViewCreator {
 public:
  virtual ~ICheatPadViewCreator() = default;
  virtual std::string GetTabTitle() = 0;
  virtual std::string GetPrefabName() = 0;
};

class ICheatPadInitializer {
 public:
  virtual ~ICheatPadInitializer() = default;
  virtual std::vector<std::shared_ptr<ICheatPadViewCreator>> CheatPadViewCreators() = 0;
  virtual std::pair<float, float> ReferenceScale() = 0;
};

// A creator of a fixed title and template.
class NamedViewCreator : public ICheatPadViewCreator {
 public:
  NamedViewCreator(std::string title, std::string prefab) : title_(std::move(title)), prefab_(std::move(prefab)) {}
  std::string GetTabTitle() override { return title_; }
  std::string GetPrefabName() override { return prefab_; }

 private:
  std::string title_, prefab_;
};

class CheatViewCreator : public NamedViewCreator {
 public:
  CheatViewCreator() : NamedViewCreator("Cheat", "CheatView") {}
};
class SolverViewCreator : public NamedViewCreator {
 public:
  SolverViewCreator() : NamedViewCreator("Solver", "SolverView") {}
};
class PlayRecordViewCreator : public NamedViewCreator {
 public:
  PlayRecordViewCreator() : NamedViewCreator("PlayRecord", "PlayRecordView") {}
};

// The built-in three, new creators at each reading; a 720 x 720 reference.
class DefaultCheatPadInitializer : public ICheatPadInitializer {
 public:
  std::vector<std::shared_ptr<ICheatPadViewCreator>> CheatPadViewCreators() override;
  std::pair<float, float> ReferenceScale() override { return {720, 720}; }
};

}  // namespace ZarnModule::CheatPad

class CheatPadManager : public Singleton<CheatPadManager> {
 public:
  using CheatPadObject = ZarnModule::CheatPad::CheatPadObject;
  using ICheatPadViewCreator = ZarnModule::CheatPad::ICheatPadViewCreator;
  using ICheatPadInitializer = ZarnModule::CheatPad::ICheatPadInitializer;

  // Load hook before the first scene: a user-level change with the cheat flag makes the overlay.
  static void CreateCheatPadManager();
  void DoCreateCheatPadManager();

  bool HasCheatPad();
  void AddCheatPadView(std::shared_ptr<ICheatPadViewCreator> creator, const std::optional<std::string>& removeKey,
                       bool isOn);
  void RemoveCheatPadView(const std::optional<std::string>& removeKey);
  void OpenCheatPad();
  void OnGestureAccepted() { OpenCheatPad(); }
  void CloseCheatPad();
  void OnClickClose() { CloseCheatPad(); }
  bool IsActive() const;
  void ActivateGestureDetector(bool activate);
  void RegisterOnCreateCheatPadObject(std::function<void(CheatPadObject*)> afterCreateEvent);

  std::shared_ptr<ICheatPadInitializer> Initializer() const;
  void SetInitializer(std::shared_ptr<ICheatPadInitializer> initializer);
  CheatPadObject* GetCheatPadObject() const;
  // Times the overlay was made (0 or 1).
  int createdCount() const { return createdCount_; }

 private:
  engine::Ref<CheatPadObject> cheatPadObject_;
  std::shared_ptr<ICheatPadInitializer> tempInitializer_;
  foundation::Event<CheatPadObject*> onCreateCheatPadObject_;
  int createdCount_ = 0, createKey_ = 0;
};
