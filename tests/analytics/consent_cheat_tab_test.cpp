// The consent module's tester tab: registered while the module's root is active, the window
// list (a bad index is an error line), the language list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../foundation/log_capture.h"
#include "analytics/consent/consent_text.h"
#include "analytics/consent/consent_windows.h"
#include "analytics/consent/omb_consent.h"
#include "devtools/cheat/cheat_pad_manager.h"
#include "devtools/cheat/cheat_pad_object.h"
#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "foundation/runtime/debugger.h"
#include "foundation/startup/profile.h"
#include "metagame/scene_types.h"
#include "presentation/services/omb_pool.h"
#include "sdk/android/android_device.h"

namespace {

using namespace ZarnModule::OmbConsent;

// The templates are looked up under the source directory instead of the directory the test is
// started from.
engine::World::Options Resources() {
  engine::World::Options o;
  o.resourcesRoot = std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources";
  return o;
}

class ConsentCheatTabTest : public ::testing::Test {
 protected:
  // Declared before the world, so it is built first and destroyed last and also captures what the
  // world logs while it starts and ends.
  testutil::LogCapture log;
  engine::World world{Resources()};

  ConsentCheatTabTest() {
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    engine::Screen::SetResolution(1080, 1920);
    metagame::RegisterSceneTypes();
    world.CreateGameObject("OmbPool")->AddComponent<ZarnModule::OmbPool::PoolManager>();
    CheatPadManager::CreateCheatPadManager();
    Ombrix::Profile::SetUserLv(1 << 27);
    sdk::android::AndroidDevice::Current().localeCountry = "US";
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.Tick(1.0f / 60);
  }
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto& e : ConsentWindows::Shown()) out.push_back(e.templateName);
    return out;
  }
  ZarnModule::CheatPad::CheatPadObject* Pad() { return CheatPadManager::Instance().GetCheatPadObject(); }
  // Finds the module's tab by its removal key, not by position. Returns null when no entry has
  // that key, so tests assert the result before they use its lists.
  OmbConsentCheatView* View() {
    for (const auto& i : Pad()->cheatViewInfos)
      if (i.removeKey.value_or("") == OmbConsentBehaviour::CheatKey) return i.view->GetComponent<OmbConsentCheatView>();
    return nullptr;
  }
};

TEST_F(ConsentCheatTabTest, TheTabLivesWhileTheRootIsActive) {
  ASSERT_NE(Pad(), nullptr);
  auto* root = OmbConsentBehaviour::Instance();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(Pad()->cheatViewInfos.size(), 1u);
  EXPECT_EQ(Pad()->cheatViewInfos[0].tab->title(), "OmbConsent");
  // The tab follows the root's active state. Switching it on again must give exactly one tab,
  // neither none nor a second copy.
  root->gameObject()->SetActive(false);
  EXPECT_TRUE(Pad()->cheatViewInfos.empty());
  root->gameObject()->SetActive(true);
  EXPECT_EQ(Pad()->cheatViewInfos.size(), 1u);
}

TEST_F(ConsentCheatTabTest, TheWindowListShowsOneWindowAtATime) {
  int callbacks = 0;
  OmbConsentHelper::Begin([&] { ++callbacks; });
  Frames();
  ASSERT_EQ(Shown(), (std::vector<std::string>{"ConsentWorld"}));
  // Opens the pad first; otherwise the later check that a choice closes it would prove nothing.
  Pad()->OnGestureAccepted();
  auto* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->windowList->options.size(), 5u);
  // Index 1 is the portrait EU window, although the country is US: the tester's choice does not go
  // through the region rule.
  view->windowList->SetValue(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ConsentEU_Portrait"})) << "the shown one is destroyed first";
  EXPECT_FALSE(CheatPadManager::Instance().IsActive()) << "a choice closes the pad";
  log.Clear();
  // The list has five entries, 0 to 4, so 7 is out of range. It must log an error and leave the
  // current window alone, not close it first.
  OmbConsentBehaviour::Instance()->ShowWindow(7);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ConsentEU_Portrait"})) << "nothing else is shown";
  EXPECT_FALSE(log.From("OmbConsentBehaviour.ShowWindow: type 7").empty());
  // Swapping windows from the pad does not finish the consent flow, so the callback given to Begin
  // has not run.
  EXPECT_EQ(callbacks, 0);
}

TEST_F(ConsentCheatTabTest, TheLanguageListChangesTheModulesLanguage) {
  OmbConsentHelper::Begin([] {});
  Frames();
  Pad()->OnGestureAccepted();
  auto* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->languageList->options.size(), 9u);
  EXPECT_EQ(view->languageList->options[1], "Japanese");
  EXPECT_EQ(view->languageList->value(), 0) << "English, the system language";
  // Index 1 is the Japanese entry checked above.
  view->languageList->SetValue(1);
  // The language is read from the window's own text component, which proves that the choice
  // reached the texts and not just the list.
  auto* text = OmbConsentBehaviour::Instance()->consentWorld->gameObject()->GetComponent<FindAndLocalizeAllText>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->customLocalizationManager->GetLanguage(), engine::SystemLanguage::Japanese);
  EXPECT_FALSE(CheatPadManager::Instance().IsActive());
}

}  // namespace
