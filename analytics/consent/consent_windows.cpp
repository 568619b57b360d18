/*
 * Keeps a list of the consent windows for each world, to which entries are only added, and filters
 * it on request for those still in view.
 */
#include "analytics/consent/consent_windows.h"

#include "engine/core/world.h"

namespace ZarnModule::OmbConsent {

namespace {

struct Registry {
  std::vector<ConsentWindowEntry> all;
};
Registry& S() { return engine::World::Current().Service<Registry>(); }

}  // namespace

void ConsentWindows::Add(const std::string& templateName, engine::GameObject* root) {
  S().all.push_back({templateName, engine::Ref<engine::GameObject>(root)});
}

const std::vector<ConsentWindowEntry>& ConsentWindows::All() { return S().all; }

std::vector<ConsentWindowEntry> ConsentWindows::Shown() {
  std::vector<ConsentWindowEntry> out;
  // A destroyed window's entry stays in the list, so the reference is tested before use.
  for (const auto& e : S().all)
    if (e.root && !e.root->IsDestroyRequested() && e.root->activeInHierarchy()) out.push_back(e);
  return out;
}

const IConsentWindowReport* ConsentWindows::TopReport() {
  const auto shown = Shown();
  if (shown.empty()) return nullptr;
  // The first component that implements the report interface wins.
  for (auto& c : shown.back().root->components())
    if (auto* r = dynamic_cast<const IConsentWindowReport*>(c.get())) return r;
  return nullptr;
}

}  // namespace ZarnModule::OmbConsent
