#include "metagame/director/director.h"

#include <string>

#include "analytics/analytics_helper.h"
#include "engine/core/application.h"
#include "engine/prefs/prefs_store.h"
#include "presentation/services/localization_helper.h"
#include "presentation/services/omb_sound_helper.h"

namespace {

bool IsSet(const char* key) { return engine::PlayerPrefs::GetInt(key) == 1; }

void SetMilestone(bool value, const char* key, const char* event) {
  if (!value || IsSet(key)) return;
  AnalyticsHelper::LogEvent(event, {std::string("success")});
  engine::PlayerPrefs::SetInt(key, 1);
  engine::PlayerPrefs::Save();
}

}  // namespace

// clang-format off
const std::array<std::string_view, 133> Director::LEVEL_KEYS = {
    "tutorial", "regular", "art", "regular2", "wall", "5x5", "6x6", "7x7", "8x8", "9x9", "10x10", "11x11",
    "12x12", "13x13", "Pro", "wall2", "extreme", "christmas", "extreme2", "maze", "regularpro1", "regularpro2",
    "14x14", "bonus", "rectangle", "rectangle2", "Pro2", "tower", "tower2", "kids1", "kids2", "variety1",
    "variety2", "maze2", "bonus2", "bonus3", "master1", "master2", "hyper1", "hyper2", "regularpro3", "pro3",
    "variety3", "maze3", "master3", "hyper3", "rainbow1", "rainbow2", "rainbow3", "blended1", "blended2",
    "blended3", "dynamic1", "dynamic2", "splendid1", "splendid2", "dynamic3", "dynamic4", "regular_package_time",
    "5x5_package_time", "6x6_package_time", "7x7_package_time", "8x8_package_time", "9x9_package_time",
    "bonus_package_time", "art_package_time", "bonus2_package_time", "regular2_package_time",
    "bonus3_package_time", "wall_package_time", "10x10_package_time", "11x11_package_time",
    "wall2_package_time", "12x12_package_time", "maze_package_time", "Pro_package_time", "13x13_package_time",
    "regularpro1_package_time", "regularpro2_package_time", "14x14_package_time", "rectangle_package_time",
    "regularpro3_package_time", "pro2_package_time", "tower_package_time", "pro3_package_time",
    "variety1_package_time", "variety2_package_time", "variety3_package_time", "maze2_package_time",
    "master1_package_time", "maze3_package_time", "master2_package_time", "hyper1_package_time",
    "master3_package_time", "hyper2_package_time", "rainbow1_package_time", "hyper3_package_time",
    "rainbow2_package_time", "blended1_package_time", "rainbow3_package_time", "blended2_package_time",
    "dynamic1_package_time", "blended3_package_time", "dynamic2_package_time", "splendid1_package_time",
    "dynamic3_package_time", "splendid2_package_time", "dynamic4_package_time", "santa", "excellent1",
    "EXCELLENT 2", "super1", "super2", "light1", "light2", "destiny1", "destiny2", "memory1", "memory2", "wave1",
    "wave2", "cloud1", "cloud2", "fruit1", "fruit2", "storm", "snow1", "snow2", "cake", "cold1", "cold2", "flex1",
    "flex2"};
// clang-format on

bool Director::IsPlayerOver19() { return IsSet("IsPlayerOver19"); }
void Director::SetIsPlayerOver19(bool value) { SetMilestone(value, "IsPlayerOver19", "level_19_clear"); }
bool Director::IsPlayerOver44() { return IsSet("IsPlayerOver44"); }
void Director::SetIsPlayerOver44(bool value) { SetMilestone(value, "IsPlayerOver44", "level_44_clear"); }
bool Director::IsPlayerOver83() { return IsSet("IsPlayerOver83"); }
void Director::SetIsPlayerOver83(bool value) { SetMilestone(value, "IsPlayerOver83", "level_83_clear"); }

// Language and sound at start-up and on the settings screens.

void Director::LocaleInit() {
  using ZarnModule::Localization::DeviceLanguage;
  LocalizationHelper::Initialize();
  if (engine::Application::systemLanguage() == DeviceLanguage::Japanese)
    LocalizationHelper::ChangeLanguage(DeviceLanguage::Japanese);
}

void Director::ToggleSFX() { OmbSoundHelper::SetEnableSFX(!OmbSoundHelper::EnableSFX()); }
void Director::ToggleBGM() { OmbSoundHelper::SetEnableBGM(!OmbSoundHelper::EnableBGM()); }
