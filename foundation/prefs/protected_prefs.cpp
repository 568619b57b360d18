/*
 * Gives access to one protected store per world, which Store() builds on first use and the other
 * methods all go through.
 */
#include "foundation/prefs/protected_prefs.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/config/configuration.h"

namespace {

struct ProtectedPrefsState {
  // Stays null until the first access, because the store needs a path and a key that are looked up
  // only then.
  std::unique_ptr<engine::ProtectedStore> store;
};

}  // namespace

engine::ProtectedStore& ProtectedPrefs::Store() {
  auto& s = engine::World::Current().Service<ProtectedPrefsState>();
  if (!s.store) {
    // The key is read once, when the store is built, so the setting must be in place before the
    // first access; later changes do not reach an existing store.
    const std::string key = ZarnModule::ConfigurationSystem::Configuration::Get<std::string>(KeySetting, "");
    s.store = std::make_unique<engine::ProtectedStore>(
        engine::ProtectedStore::PathFor(engine::World::Current().prefs().path()), key, KeySetting);
  }
  return *s.store;
}

std::optional<std::string> ProtectedPrefs::Get(const std::string& key) { return Store().Get(key); }
bool ProtectedPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void ProtectedPrefs::Set(const std::string& key, const std::string& value) { Store().Set(key, value); }
void ProtectedPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
bool ProtectedPrefs::Save() { return Store().Save(); }
