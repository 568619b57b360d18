/*
 * Cheats count as enabled if either the profile or the in-memory switch says so; the notification
 * choice lives in PlayerPrefs.
 */
#include "metagame/director/app_types.h"

#include "engine/prefs/prefs_store.h"
#include "foundation/startup/profile.h"

bool Player::EnableCheat() { return Ombrix::Profile::IsEnableCheat() || S().enableCheat; }
bool Player::EnableNoti() { return engine::PlayerPrefs::GetInt("enableNoti", 1) == 1; }
void Player::SetEnableNoti(bool value) { engine::PlayerPrefs::SetInt("enableNoti", value ? 1 : 0); }
