#include "live/notifications/wake_up_push.h"

#include "engine/prefs/prefs_store.h"

bool WakeUpPush::HasRegistered() { return engine::PlayerPrefs::GetInt(RegisteredKey) == 1; }

void WakeUpPush::Register() {
  if (HasRegistered()) return Refresh();
  engine::PlayerPrefs::SetInt(RegisteredKey, 1);
}

void WakeUpPush::UnRegisterAll() { engine::PlayerPrefs::SetInt(RegisteredKey, 0); }
