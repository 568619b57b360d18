// The clear pop-up as the game describes it, opened by hand after a clear count is set; the art
// reveal and its gauge; the gift box widget.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "economy/store/tollivan_instance.h"
#include "economy/store/wallet.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "foundation/data/data_container.h"
#include "metagame/director/director.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/packs/package_manager.h"
#include "metagame/rewards/reward_manager.h"
#include "metagame/rewards/reward_video.h"
#include "metagame/scene_types.h"
#include "puzzle/data/common_data.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/art_clear.h"
#include "puzzle/play/clear_popup_handler.h"
#include "puzzle/play/counter.h"
#include "puzzle/play/special_level_clear.h"
#include "tests/puzzle/play_fixture.h"

namespace {

using nlohmann::json;

// Searches depth first and returns a copy of the first object with this name, including everything
// below it. A parent is tested before its children, so an outer match hides an inner one. Without
// a match the result is a null json, which the recursion also uses to go on to the next sibling.
json Named(const json& node, const std::string& name) {
  if (node.is_object() && node.value("name", std::string()) == name) return node;
  if (node.is_object() || node.is_array())
    for (const auto& v : node) {
      json found = Named(v, name);
      if (!found.is_null()) return found;
    }
  return nullptr;
}

// Drives the real pop-up inside a small scene. A test calls StartPopup first, then SetCleared
// where the count matters, then Open; Click and Popup need the pop-up to be open, since Click uses
// the handler without a null check.
class ClearPopupTest : public playtest::PlaySceneTest {
 protected:
  // The packs, the game's clear pop-up and reward limits, and a wallet.
  void StartPopup(std::vector<playtest::PackSpec> packs) {
    WriteRoot(packs);
    // Overwriting matters when one test calls StartPopup several times, because the file is then
    // already there from the previous round.
    std::filesystem::copy_file(std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources/TollivanScriptable.json",
                               dir_ / "TollivanScriptable.json", std::filesystem::copy_options::overwrite_existing);
    engine::World::Options o;
    o.resourcesRoot = dir_;
    o.prefsPath = dir_ / "prefs.db";
    world_ = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    // Types are registered before the scene is loaded, since the description below names
    // components by type.
    metagame::RegisterSceneTypes();
    scenetest::RegisterTypes();
    store_.Initialize();
    std::ifstream in(std::filesystem::path(PP_SOURCE_DIR) / "assets/Resources/play.json");
    std::stringstream text;
    text << in.rdbuf();
    const json game = json::parse(text.str());
    // The pop-up and the Daily5 node are cut out of the game's own play.json, so their layout is
    // the real one. MainScene and PackageLockPopup are recorders, which let a test see that they
    // were entered or opened without running the real ones.
    json d = {{"objects",
               {{{"name", "GameScene"}, {"children", {scenetest::Member("MainScene", "SceneRecorder", 1)}}},
                {{"name", "PopupWnd"},
                 {"children", {Named(game, "ClearPopup"), scenetest::Member("PackageLockPopup", "PopupRecorder", 0)}}},
                {{"name", "UIOverlay"}, {"children", json::array()}},
                Named(game, "Daily5")}}};
    ASSERT_TRUE(engine::SceneManager::Get().RegisterDescription("popup", d.dump()));
    engine::SceneManager::Get().LoadScene("popup");
    Scene::SetTransitionName("Delay");
    Scene::ChangeTo("MainScene");
    Run(10);
    // Index 1 is the "regular" pack in Packs(): tutorial is 0 and art is 2.
    PlaySceneHandler::packIdx() = 1;
    PlaySceneHandler::levelIdx() = 0;
  }
  // The art pack has to stay at index 2, where the pop-up looks for the art target.
  static std::vector<playtest::PackSpec> Packs(int artUnlock) {
    return {{"tutorial", 1}, {"regular", 30}, {"art", 1, false, false, artUnlock}};
  }
  void SetCleared(int n) {
    // The count is driven through PackageManager: one call with true, then calls with false until
    // it reaches n. The loop ends only because those calls raise the count.
    PackageManager::SetClearedLevelCount(true);
    while (PackageManager::ClearedLevelCount() < n) PackageManager::SetClearedLevelCount(false);
  }
  // Opens the pop-up; its answer lands in result.
  void Open(bool perfect, float seconds) {
    // Clearing the old answer first lets Text() report "<open>" until this pop-up answers. The
    // ASSERT below leaves only this helper on failure, not the calling test. Because seconds is a
    // float parameter, a caller's plain 10 is stored in the std::any as a float, and std::any
    // keeps the exact type.
    result.reset();
    ASSERT_TRUE(Scene::ShowPopup("ClearPopup", std::vector<std::any>{perfect, false, seconds},
                                 [this](std::any r) { result = r; }));
    Run(60);  // the pop-up slides in for 0.7 s
  }
  // Looks the handler up afresh on each call, so a test that opens the pop-up repeatedly does not
  // hold on to an earlier handler. Returns null when none exists.
  ClearPopupHandler* Popup() {
    for (auto* g : world_->AllObjects())
      if (auto* h = g->GetComponent<ClearPopupHandler>()) return h;
    return nullptr;
  }
  void Click(const std::string& item) {
    // Calls the handler directly instead of feeding a touch, so even a button in a hidden row gets
    // its click. The frames afterwards give the pop-up time to close and answer.
    Popup()->OnClick(selection::Child(Popup()->gameObject(), item));
    Run(30);
  }
  std::string Label(ArtPackGauge* g) { return g->gaugelabel ? g->gaugelabel->text : "<none>"; }

  ZarnPlatform::Store::TollivanInstance store_;
  // Two layers of empty: no optional value means no answer yet, while an empty std::any means the
  // pop-up closed without giving a value.
  std::optional<std::any> result;
};

// Turns the answer into text so that a failed comparison prints which state it was in. The pointer
// form of any_cast yields null on another type instead of throwing, which gives "<not text>".
std::string Text(const std::optional<std::any>& r) {
  if (!r) return "<open>";
  if (!r->has_value()) return "<no value>";
  const auto* s = std::any_cast<std::string>(&*r);
  return s ? *s : "<not text>";
}

TEST_F(ClearPopupTest, TheClearCountChoosesOneGaugeOrNotice) {
  // With an art target of 10, the art gauge covers counts below 10, the daily gauge 11 to 29 and
  // the time attack gauge 31 to 49. The counts 30 and 50 each bring a notice instead of a gauge.
  // The rows sit on both sides of these limits.
  struct Case {
    int packs, artUnlock, cleared;
    const char* gauge;   // "" none
    const char* label;   // of the gauge after its fill
    const char* notice;  // "" none
  } cases[] = {
      {3, 10, 5, "art", "5/10", ""},
      {3, 10, 10, "", "", ""},  // n = a below 30: the notice chain, with nothing due
      {3, 10, 11, "daily", "11/30", ""},
      {3, 10, 29, "daily", "29/30", ""},
      {3, 10, 30, "", "", "Daily Puzzle"},
      {3, 10, 31, "time", "31/50", ""},
      {3, 10, 49, "time", "49/50", ""},
      {3, 10, 50, "", "", "Time Attack"},
      {3, 10, 60, "", "", ""},
      {2, 0, 5, "daily", "5/30", ""},  // no pack at index 2: the art target is 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cleared);
    std::vector<playtest::PackSpec> packs = Packs(c.artUnlock);
    // Cutting the list to two removes the art pack, so a count of 5 is already past the art target
    // and falls to the daily gauge.
    packs.resize(c.packs);
    StartPopup(packs);
    SetCleared(c.cleared);
    Open(false, 10);
    Run(70);  // the gauge's fill
    ClearPopupHandler* h = Popup();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->ShownGauge(), c.gauge);
    ArtPackGauge* g = h->ShownGauge() == "art" ? h->artPackGauge : h->ShownGauge() == "daily" ? h->dailyPackGauge
                                                                                             : h->timeattackPackGauge;
    // An empty literal starts with its terminating zero, so *c.gauge is true only when a gauge is
    // expected; the button row's height below uses the same test.
    if (*c.gauge) {
      EXPECT_EQ(Label(g), c.label);
    }
    EXPECT_EQ(h->packUnlockGo->activeSelf() ? h->packName->text : "", c.notice);
    EXPECT_FLOAT_EQ(h->btns->localPosition.y, *c.gauge ? -8.7f : *c.notice ? -9.5f : -7.3f);
    // Without this, the next StartPopup would build its world while this one still exists, because
    // make_unique runs before the old pointer is released.
    world_.reset();
  }
}

TEST_F(ClearPopupTest, TheDailyNoticeLeadsToTheHub) {
  StartPopup(Packs(10));
  SetCleared(30);
  Open(false, 10);
  // Setting up the scene has already entered MainScene, so the check compares against this earlier
  // number and asks for exactly one more entry.
  const auto entries = std::count(scenetest::Trace().begin(), scenetest::Trace().end(), "MainScene:OnEnterScene");
  Click("btn_go");
  Run(60);
  EXPECT_EQ(Text(result), "<no value>");
  EXPECT_TRUE(Director::isDailyPuzzleRedirection());
  const auto& trace = scenetest::Trace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "MainScene:OnEnterScene"), entries + 1)
      << testing::PrintToString(trace);
}

TEST_F(ClearPopupTest, ADailyClearShowsNoGaugeNoticeOrOffer) {
  StartPopup(Packs(10));
  RewardVideo::Current().isPossibleToShowVideo = [](const std::string&) { return true; };
  PlaySceneHandler::status() = PLAYSCENE_STATUS::DAILY;
  // Outside the daily puzzle these counts give the art gauge, the daily notice, the time attack
  // notice and nothing. With 100 seconds and a video available the offer would be due too, so
  // daily status alone accounts for what is hidden.
  for (int n : {5, 30, 50, 60}) {
    SetCleared(n);
    Open(false, 100);
    EXPECT_EQ(Popup()->ShownGauge(), "") << n;
    EXPECT_FALSE(Popup()->packUnlockGo->activeSelf()) << n;
    EXPECT_FALSE(Popup()->rewardSub->activeSelf()) << n;
    Click("btn_replay");
    EXPECT_EQ(Text(result), "replay");
  }
}

TEST_F(ClearPopupTest, TheCoinOfferComesAtThirtySeconds) {
  StartPopup(Packs(10));
  // A count of 60 brings neither gauge nor notice, which leaves the clear time and the video as
  // what varies here. The limit is inclusive: 29.9 gives no offer, 30.0 does.
  SetCleared(60);
  RewardVideo::Current().isPossibleToShowVideo = [](const std::string&) { return true; };
  struct Case {
    float seconds;
    bool offer;
  } cases[] = {{29.9f, false}, {30.0f, true}, {45.0f, true}};
  for (const auto& c : cases) {
    Open(false, c.seconds);
    EXPECT_EQ(Popup()->rewardSub->activeSelf(), c.offer) << c.seconds;
    Click("btn_replay");
  }
  RewardVideo::Current().isPossibleToShowVideo = [](const std::string&) { return false; };
  Open(false, 45);
  EXPECT_FALSE(Popup()->rewardSub->activeSelf()) << "no video, no offer";
}

TEST_F(ClearPopupTest, EachEntryLowersTheTrialPassToZero) {
  StartPopup(Packs(10));
  engine::PlayerPrefs::SetInt("pakage_free", 2);
  // Starting from 2, the entries leave 1, 0 and 0, so the third must not go below zero. The
  // default of -1 would show up if the key had been removed.
  for (int want : {1, 0, 0}) {
    Open(false, 10);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("pakage_free", -1), want);
    Click("btn_replay");
  }
}

TEST_F(ClearPopupTest, NextInALockedSalePackAsksThePackLockOnceThePassIsUsedUp) {
  auto packs = Packs(10);
  // Pack 1 is the one being played. Its flags are set before StartPopup, which writes the packs
  // out.
  packs[1].isOpen = false;
  packs[1].onSale = true;
  StartPopup(packs);
  engine::PlayerPrefs::SetInt("pakage_free", 1);
  // The pass goes from 1 to 0 on entry, so the click on next already finds it used up.
  Open(false, 10);  // uses the last trial level
  Click("btn_next");
  // The clear pop-up holds back its own answer until the lock pop-up has closed.
  EXPECT_EQ(Text(result), "<open>");
  ASSERT_TRUE(Scene::IsPopupOpen("PackageLockPopup"));
  ASSERT_TRUE(Scene::ClosePopup("PackageLockPopup", std::string("x")));
  Run(30);
  EXPECT_EQ(Text(result), "") << "the lock pop-up's x answers with the empty text";
}

TEST_F(ClearPopupTest, XIsDeadWhileTheButtonsAreHiddenAndTheBackKeyIsNot) {
  StartPopup(Packs(10));
  Open(true, 10);  // a perfect clear gains a star: the button row hides while it plays
  EXPECT_FALSE(Popup()->btns->gameObject()->activeSelf());
  // Click reaches OnClick even though the row is hidden, so it is the handler that turns the x
  // down. The back key takes another route, OnEscape, and still closes with "x".
  Click("btn_x");
  EXPECT_EQ(Text(result), "<open>");
  Popup()->gameObject()->SendMessage("OnEscape");
  Run(30);
  EXPECT_EQ(Text(result), "x");

  Open(true, 10);
  Seconds(2.5f);
  EXPECT_TRUE(Popup()->btns->gameObject()->activeSelf());
  EXPECT_TRUE(Popup()->bestBadge->activeSelf()) << "the badge of a perfect clear";
  Click("btn_x");
  EXPECT_EQ(Text(result), "x");
}

// --- art reveal and gauge ------------------------------------------------------------------------

TEST_F(ClearPopupTest, ArtColoursComeFromTheFirstEntryListingTheCell) {
  // The edit is set before StartPopup, which writes the packs. It changes pack 1, level 0, the
  // same pair that StartPopup selects for play. Each string is one entry, with one cell index per
  // byte.
  editRoot = [](pb::Data::Root& root) {
    auto* level = root.mutable_packs(1)->mutable_levels(0);
    for (const std::string& cells : {std::string("\x01", 1), std::string("\x02", 1), std::string("\x03\x07", 2),
                                    std::string("\x04", 1), std::string("\x05", 1), std::string("\x07", 1)})
      level->add_artcolors(cells);
  };
  StartPopup(Packs(10));
  // Cell 7 is in entries 2 and 5 and must give 2. Cell 9 is in none and gives 0, the same answer
  // as cell 1, which really is in entry 0.
  struct Case {
    int cell, want;
  } cases[] = {{7, 2}, {3, 2}, {1, 0}, {5, 4}, {9, 0}};
  for (const auto& c : cases) EXPECT_EQ(ArtClear::ArtColorIndex(c.cell), c.want) << c.cell;
  PlaySceneHandler::levelIdx() = 1;  // no artColors
  EXPECT_EQ(ArtClear::ArtColorIndex(7), 0);
}

TEST_F(ClearPopupTest, ATouchDuringTheFadeCallsBackOneAndAHalfSecondsLater) {
  StartPopup(Packs(10));
  world_->CreateGameObject("InputManagerWithStylusPen")->AddComponent<InputManagerWithStylusPen>();
  auto* art = world_->CreateGameObject("ArtClear")->AddComponent<ArtClear>();
  int calls = 0;
  art->Show([&] { ++calls; });
  Run(5);
  engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Began, {100, 100})},
                       {engine::InputEvent::MouseAt(engine::TouchPhase::Ended, {100, 100})}});
  Run(1);
  EXPECT_FLOAT_EQ(art->artClearCurtain->color.a, 0.8f) << "dimmed at once";
  // At 60 frames a second, 1.5 s is 90 frames. With the frame above this makes 87, still too
  // early; the next 4 make 91, just past it.
  Run(86);
  EXPECT_EQ(calls, 0);
  Run(4);
  EXPECT_EQ(calls, 1);

  // Untouched, the callback comes after the fade, the shrink, the pause and 1 s of colouring; a
  // touch once the colouring started changes nothing.
  calls = 0;
  art->Show([&] { ++calls; });
  Seconds(2.0f);
  engine::Input::Feed({{engine::InputEvent::MouseAt(engine::TouchPhase::Began, {100, 100})},
                       {engine::InputEvent::MouseAt(engine::TouchPhase::Ended, {100, 100})}});
  // This brings the time since Show to 2.5 s, with no call yet; the 1.2 s after it reach 3.7 s, by
  // when exactly one call must have come.
  Seconds(0.5f);
  EXPECT_EQ(calls, 0);
  Seconds(1.2f);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(art->artClearCurtain->color.a, 0.0f);
}

TEST_F(ClearPopupTest, TheGaugeFillsFromTheLastCountToTheNewOne) {
  StartPopup(Packs(10));
  SetCleared(11);
  auto* go = world_->CreateGameObject("gauge");
  auto* g = go->AddComponent<ArtPackGauge>();
  g->isArtGauge = false;  // the daily puzzle: 30
  g->bar = world_->CreateGameObject("bar", go)->AddComponent<engine::SpriteRenderer>();
  g->gaugelabel = world_->CreateGameObject("gaugelabel", go)->AddComponent<engine::TextMesh>();
  // The count the gauge showed last. Show() fills from here to the current count, 11, and a second
  // Show() then finds nothing left to fill.
  g->cleared = 10;
  g->Show();
  EXPECT_EQ(g->gaugelabel->text, "10/30");
  // The widths fit 30 + 345 * n / 30: 145 at 10, 156.5 at 11 and 375 when full.
  EXPECT_FLOAT_EQ(g->bar->size.x, 145);
  // The fill grows from the left end of the full bar (375 wide, centred on the gauge).
  auto leftEnd = [&] { return g->bar->transform().localPosition.x - g->bar->size.x / 2; };
  // The bar's position is its centre, so to keep the left end fixed it must move right by half of
  // what the width gains: from -115 at width 145 to -109.25 at 156.5.
  EXPECT_FLOAT_EQ(leftEnd(), -187.5f);
  std::vector<float> widths{g->bar->size.x};
  for (int i = 0; i < 70; ++i) {
    Run(1);
    widths.push_back(g->bar->size.x);
    EXPECT_NEAR(leftEnd(), -187.5f, 1e-3f) << "frame " << i;
  }
  // The fill may pause but not shrink, and it must stop within half a unit of 156.5 without
  // passing it.
  for (size_t i = 1; i < widths.size(); ++i) EXPECT_GE(widths[i], widths[i - 1]);
  EXPECT_LE(widths.back(), 156.5f);
  EXPECT_GT(widths.back(), 156.0f);
  EXPECT_EQ(g->gaugelabel->text, "11/30");
  EXPECT_FLOAT_EQ(g->bar->size.y, ArtPackGauge::kBarHeight);

  const float before = g->bar->size.x;
  g->Show();  // the same count again: no fill
  Run(70);
  EXPECT_FLOAT_EQ(g->bar->size.x, before);
  EXPECT_EQ(g->gaugelabel->text, "11/30");
}

// --- counter -----------------------------------------------------------------------------------

TEST(CounterSteps, ATenthOfTheWayAtLeastOne) {
  // The step is the distance divided by 10 in whole numbers: 81 from 19 to 100 gives 8, so 27.
  // From 95 the distance of 5 gives 0, which is raised to 1 so that the counter still arrives.
  // Downward the same holds with the sign reversed, and at the target nothing moves.
  struct Case {
    int shown, target, next;
  } cases[] = {{0, 100, 10}, {10, 100, 19}, {19, 100, 27}, {95, 100, 96}, {100, 100, 100}, {100, 0, 90}, {5, 0, 4}, {-3, 0, -2}};
  for (const auto& c : cases) EXPECT_EQ(Counter::StepToward(c.shown, c.target), c.next) << c.shown << " -> " << c.target;
}

TEST_F(ClearPopupTest, ACounterWalksToItsTargetAndEndsOnIt) {
  StartPopup(Packs(10));
  for (auto type : {Counter::TYPE::NORMAL, Counter::TYPE::SCALE}) {
    auto* go = world_->CreateGameObject("counter");
    auto* counter = go->AddComponent<Counter>();
    counter->animationType = type;
    counter->countText = world_->CreateGameObject("count", go)->AddComponent<engine::TextMesh>();
    counter->Init();
    EXPECT_EQ(counter->countText->text, "0");
    counter->Set(100, true);
    std::vector<std::string> shown;
    // At one step a frame, 0 to 100 takes 36 steps, the last 17 of them by 1, so 40 frames are
    // enough. Only changes of the text are recorded, so frames that repeat a number do not disturb
    // the comparison.
    for (int i = 0; i < 40; ++i) {
      Run(1);
      if (shown.empty() || shown.back() != counter->countText->text) shown.push_back(counter->countText->text);
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3), (std::vector<std::string>{"10", "19", "27"}));
    EXPECT_EQ(shown.back(), "100");
    EXPECT_FLOAT_EQ(counter->countText->transform().localScale.x, 1.0f);
    // Add works relative to the target of 100, so the counter now walks down to 50.
    counter->Add(-50);
    Seconds(1);
    EXPECT_EQ(counter->countText->text, "50");
  }
}

// --- gift box ------------------------------------------------------------------------------------

TEST_F(ClearPopupTest, AVideoAddsOneHintAfterTheOwnersRewardOnce) {
  StartPopup(Packs(10));
  RewardVideo::Current().isPossibleToShowVideo = [](const std::string&) { return true; };
  // Replaces the video with one that reports a completed view at once, so the reward path runs
  // without a player.
  RewardVideo::Current().showVideo = [](const std::string&, RewardVideo::OnClose onClose, int) {
    onClose(RewardVideo::Result::COMPLETE_SHOW);
  };
  auto* box = world_->CreateGameObject("SpecialLevelClear")->AddComponent<SpecialLevelClear>();
  using ZarnPlatform::Store::Wallet;
  // Stores the hint count as the owner's callback sees it. If the extra hint were added first, the
  // stored value would be start + 1.
  std::vector<int> hintsAtReward;
  box->callback.Add(foundation::HandlerKey{box, "owner"},
                    [&] { hintsAtReward.push_back(Wallet::GetItemCount("hint")); });
  const int start = Wallet::GetItemCount("hint");
  sender_ = std::make_shared<playtest::PlaySender>(&sent);
  AnalyticsHelper::AddSender(sender_);
  box->OnClickRewardBtn();
  Seconds(2.1f);
  ASSERT_EQ(hintsAtReward.size(), 1u);
  EXPECT_EQ(hintsAtReward[0], start) << "the owner's reward runs first";
  EXPECT_EQ(Wallet::GetItemCount("hint"), start + 1);
  const auto* log = Last("Tollivan");
  ASSERT_NE(log, nullptr) << "the wallet log of the video's hint";
  ASSERT_EQ(log->params.size(), 9u);
  EXPECT_EQ(log->params[1].second, "Earn_ad");
  EXPECT_EQ(log->params[2].second, "clear");
  EXPECT_EQ(log->params[4].second, "hint");
  EXPECT_EQ(log->params[5].second, "1");
  EXPECT_EQ(log->params[6].second, "0.198");
  // Emptying the log lets the null check at the end prove that the second button wrote no new
  // wallet entry.
  sent.clear();

  // The owner's reward runs again through this button, but the video's extra hint stays at one.
  box->OnClickGetHintBtn();
  Seconds(2.1f);
  EXPECT_EQ(hintsAtReward.size(), 2u);
  EXPECT_EQ(Wallet::GetItemCount("hint"), start + 1) << "no second extra hint";
  EXPECT_EQ(Last("Tollivan"), nullptr);
}

TEST_F(ClearPopupTest, TheVideoButtonShowsOnlyWhileADaily5ViewIsLeft) {
  StartPopup(Packs(10));
  RewardVideo::Current().isPossibleToShowVideo = [](const std::string&) { return true; };
  auto* go = world_->CreateGameObject("SpecialLevelClear");
  // Both buttons exist under the box before its component is added, and the test hands it no
  // pointers to them.
  auto* rewardBtn = world_->CreateGameObject("rewardBtn", go);
  auto* getHintBtn = world_->CreateGameObject("getHintBtn", go);
  auto* box = go->AddComponent<SpecialLevelClear>();
  box->ShowRewardBtn(true);
  EXPECT_TRUE(rewardBtn->activeSelf());
  EXPECT_FLOAT_EQ(rewardBtn->transform().localPosition.y, -7.19f);
  EXPECT_FLOAT_EQ(getHintBtn->transform().localPosition.y, -20.0f) << "below the screen until it moves in";
  Seconds(2.3f);
  EXPECT_FLOAT_EQ(rewardBtn->transform().localScale.x, 1.5f);
  EXPECT_FLOAT_EQ(getHintBtn->transform().localPosition.y, -9.73f);

  // Five views use up the Daily5 limit. The video button then stays away and the hint button
  // stands at -6.42 at once, instead of waiting at -20 and moving in to -9.73.
  for (int i = 0; i < 5; ++i) RewardManager::AddLimitCount("Daily5");
  box->ShowRewardBtn(true);
  EXPECT_FALSE(rewardBtn->activeSelf());
  EXPECT_FLOAT_EQ(getHintBtn->transform().localPosition.y, -6.42f);
}

}  // namespace
