/*
 * Creates the tester overlay on demand and forwards calls to it. The start-up hook only subscribes
 * to user-level changes; the overlay is made when such a change finds the cheat flag set. An
 * initializer or a creation callback given before that is kept and used at creation, so other
 * modules need not wait for the overlay.
 */
#include "devtools/cheat/cheat_pad_manager.h"

#include "devtools/cheat/cheat_pad_object.h"
#include "devtools/cheat/gesture_detector.h"
#include "engine/core/clone.h"
#include "engine/core/log.h"
#include "engine/core/prefabs.h"
#include "foundation/startup/profile.h"

void CheatPadManager::CreateCheatPadManager() {
  auto& self = Instance();
  Ombrix::Profile::OnCompleteSetUserLv().Add({&self, "CheatPadManager.OnSetUserLv"}, [] {
    // The flag is read when the event fires, not at subscription, so a user who gets it later
    // still gets the overlay.
    if (Ombrix::Profile::IsEnableCheat()) Instance().DoCreateCheatPadManager();
  });
}

void CheatPadManager::DoCreateCheatPadManager() {
  // Later level changes keep the overlay that already exists.
  if (cheatPadObject_) return;
  engine::Log::Info("<color=cyan>CreateCheatPadManager</color>");
  engine::GameObject* tpl = engine::Prefabs::Get().Load("CheatPadObject");
  engine::GameObject* copy = tpl ? engine::Instantiate(tpl) : nullptr;
  auto* pad = copy ? copy->GetComponent<CheatPadObject>() : nullptr;
  if (!pad) {
    // A copy without the pad component would stay in the world unused. cheatPadObject_ remains
    // empty, so the next level change tries again.
    if (copy) engine::World::Current().Destroy(copy);
    return;
  }
  cheatPadObject_ = pad;
  // Set before the callbacks run, so they already find the initializer on the pad.
  pad->Initializer = tempInitializer_;
  ++createdCount_;
  onCreateCheatPadObject_.Invoke(pad);
}

// Logs a warning as a side effect; IsActive tests the reference directly and so stays silent.
bool CheatPadManager::HasCheatPad() {
  if (cheatPadObject_) return true;
  engine::Log::Warning("CheatPadObject is null");
  return false;
}

void CheatPadManager::AddCheatPadView(std::shared_ptr<ICheatPadViewCreator> creator,
                                      const std::optional<std::string>& removeKey, bool isOn) {
  if (HasCheatPad()) cheatPadObject_->AddCheatPadView(creator, removeKey, isOn);
}

void CheatPadManager::RemoveCheatPadView(const std::optional<std::string>& removeKey) {
  if (HasCheatPad()) cheatPadObject_->RemoveCheatPadView(removeKey);
}

void CheatPadManager::OpenCheatPad() {
  if (HasCheatPad()) cheatPadObject_->OnGestureAccepted();
}

void CheatPadManager::CloseCheatPad() {
  // The existence test must come first, since it guards the dereference; a pad that is already
  // closed is left alone.
  if (HasCheatPad() && cheatPadObject_->IsActive()) cheatPadObject_->OnClickClose();
}

CheatPadManager::CheatPadObject* CheatPadManager::GetCheatPadObject() const { return cheatPadObject_.Get(); }

bool CheatPadManager::IsActive() const { return cheatPadObject_ && cheatPadObject_->IsActive(); }

void CheatPadManager::ActivateGestureDetector(bool activate) {
  if (!HasCheatPad()) return;
  // The root is added by hand beside its descendants, so a detector on either is switched.
  std::vector<engine::GameObject*> all{cheatPadObject_->gameObject()};
  for (auto* g : cheatPadObject_->gameObject()->Descendants(true)) all.push_back(g);
  for (auto* g : all)
    for (auto& c : g->components())
      if (auto* d = dynamic_cast<ZarnModule::CheatPad::BaseGestureDetector*>(c.get())) d->SetEnabled(activate);
}

void CheatPadManager::RegisterOnCreateCheatPadObject(std::function<void(CheatPadObject*)> afterCreateEvent) {
  // With an overlay present the callback runs at once and is not kept.
  if (auto* pad = cheatPadObject_.Get()) {
    if (afterCreateEvent) afterCreateEvent(pad);
    return;
  }
  // The counter gives each callback its own key, "after-create-1", then "after-create-2", under
  // the same owner.
  if (afterCreateEvent) onCreateCheatPadObject_.Add({this, "after-create-" + std::to_string(++createKey_)}, afterCreateEvent);
}

std::shared_ptr<CheatPadManager::ICheatPadInitializer> CheatPadManager::Initializer() const {
  if (auto* pad = cheatPadObject_.Get()) return pad->Initializer;
  return tempInitializer_;
}

void CheatPadManager::SetInitializer(std::shared_ptr<ICheatPadInitializer> initializer) {
  // The copy must come before the move below, which leaves the parameter empty. Before creation
  // this copy is the one that DoCreateCheatPadManager hands over.
  tempInitializer_ = initializer;
  if (auto* pad = cheatPadObject_.Get()) pad->Initializer = std::move(initializer);
}
