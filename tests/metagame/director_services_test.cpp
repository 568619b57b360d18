/*
 * Checks the Director's start-up language choice and its sound toggles against the shipped
 * resources, each inside a short-lived engine world. The language case sets the device language on
 * the application settings and then runs the locale start-up. The sound case points the world at a
 * store of its own, toggles, and reads the same store again after the world is gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "metagame/director/director.h"
#include "presentation/services/localization_helper.h"
#include "presentation/services/omb_sound_helper.h"

namespace {

namespace fs = std::filesystem;
using ZarnModule::Localization::DeviceLanguage;

engine::World::Options Shipped() {
  engine::World::Options o;
  o.resourcesRoot = fs::path(PP_SOURCE_DIR) / "assets/Resources";
  return o;
}

TEST(DirectorLocale, AJapaneseDeviceStartsInJapaneseOthersKeepTheirLanguage) {
  struct Case {
    DeviceLanguage device;
    DeviceLanguage shown;
    const char* level;
  };
  for (const Case& c : {Case{DeviceLanguage::Japanese, DeviceLanguage::Japanese, "レベル"},
                        Case{DeviceLanguage::Korean, DeviceLanguage::Korean, "LEVEL"}}) {
    // A fresh world for each case keeps the first case's language out of the second. The device
    // language has to be set between building the world and LocaleInit, which reads it.
    engine::World world(Shipped());
    engine::Application::Settings().systemLanguage = c.device;
    Director::LocaleInit();
    EXPECT_EQ(LocalizationHelper::GetLanguage(), c.shown);
    EXPECT_EQ(LocalizationHelper::GetString("LEVEL"), c.level) << "Korean falls back to English";
  }
}

TEST(DirectorSound, TogglesTurnTheSavedSettingsEachWay) {
  // The process id in the name keeps parallel test runs from sharing one store.
  const fs::path store = fs::temp_directory_path() / ("director_sound_" + std::to_string(::getpid()) + ".db");
  fs::remove(store);
  {
    auto o = Shipped();
    o.prefsPath = store;
    engine::World world(o);
    Director::ToggleSFX();
    Director::ToggleBGM();
    EXPECT_FALSE(OmbSoundHelper::EnableSFX());
    EXPECT_FALSE(OmbSoundHelper::EnableBGM());
    Director::ToggleBGM();
    EXPECT_TRUE(OmbSoundHelper::EnableBGM());
  }
  engine::PrefsStore saved(store);
  // The default of -1 tells a key that was never written from a saved 0.
  EXPECT_EQ(saved.GetInt("Sound.enableSFX", -1), 0);
  EXPECT_EQ(saved.GetInt("Sound.enableBGM", -1), 1);
  fs::remove(store);
}

}  // namespace
