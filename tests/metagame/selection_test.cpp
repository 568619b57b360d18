// The pack and level selections of the hub: pages, lock states, start pages, themes, the
// unlock notices and the road from a pack to a level.
#include <gmock/gmock.h>

#include "engine/render/renderers.h"
#include "metagame/helpers/selection_helpers.h"
#include "metagame/director/director.h"
#include "metagame/hub/stand_ins.h"
#include "metagame/levels/level_scene_handler.h"
#include "metagame/packs/package_manager.h"
#include "metagame/packs/package_popups.h"
#include "metagame/packs/package_scene_handler.h"
#include "metagame/rewards/reward_video.h"
#include "economy/store/wallet.h"
#include "metagame/rewards/reward_limit.h"
#include "metagame/rewards/reward_manager.h"
#include "presentation/services/omb_pool.h"
#include "presentation/widgets/scrollbar_ext.h"
#include "engine/input/input.h"
#include "puzzle/data/data_builder.h"
#include "puzzle/data/level_data.h"
#include "puzzle/logic/touch_script.h"
#include "puzzle/play/play_scene_handler.h"
#include "tests/metagame/startup_fixture.h"

namespace startuptest {
namespace {

using PlayerPrefs = engine::PlayerPrefs;

// Handed to Prefs as the edit of the saved state, so that the tests using it boot with the same
// record of an earlier session.
void Done(engine::PrefsStore& p) {
  p.SetString("lastPlayed", "2026-03-10 10:00:00");
  p.SetInt("TutoDone", 1);
}

// 0 tutorial, 1 "long" of 31 levels, 2 "time" (TIME, 60), 3 "sale" (locked, on sale),
// 4 "artworks" (locked, opened by the entry), 5 "gate" (locked by 100 stars), all live.
Start Packs() {
  Start s = Prefs(Done);
  // After the name and the number of levels come open, on sale, and the number needed to unlock.
  // The order matters: tests address packs by position, and the edits below use the same indices.
  s.packs = {{"tutorial", 1}, {"long", 31}, {"time", 60}, {"sale", 3, false, true, 0},
             {"artworks", 2, false, false, 0}, {"gate", 1, false, false, 100}};
  s.editRoot = [](pb::Data::Root& root) {
    for (auto& p : *root.mutable_packs()) {
      p.set_onlive(true);
      // The long title has 17 characters, past the 10 at which pack buttons switch to a smaller
      // font, while "Long" stays under it.
      p.set_title(p.name() == "long" ? "Long" : "A long pack title");
      p.set_color("blue");
    }
    root.mutable_packs(2)->set_packcategory("TIME");
    root.mutable_packs(5)->set_unlockdescription("Clear 100 levels");
    root.mutable_packs(4)->set_unlockdescription("Collect the key");
  };
  return s;
}

// Boots the hub with the packs above before each test. The usual order is to edit the records,
// enter a screen, and then read the buttons that the entry has filled in.
class SelectionTest : public StartupTest {
 protected:
  void SetUp() override { BootToHub(Packs()); }
  std::shared_ptr<Data::Package> Pack(int i) { return DataContainer<Data::Root>::Data()->packs[static_cast<size_t>(i)]; }
  LevelSceneHandler& EnterLevels(int pack, const std::string& source = "PackageScene") {
    // std::any keeps the exact type, so `source` has to be a std::string here and not a char
    // pointer. It also decides the start page: "PlayScene" opens on the last played level.
    MainSceneHandler::ChangeTap(Hub().gameObject(), "LevelScene", std::vector<std::any>{Pack(pack), source});
    Run(2);
    return *LevelSceneHandler::Instance();
  }
  PackageSceneHandler& EnterPacks(int pack) {
    // Unlike the level list, this screen takes the bare pack as its value, not a vector.
    MainSceneHandler::ChangeTap(Hub().gameObject(), "PackageScene", Pack(pack));
    Run(2);
    return *PackageSceneHandler::Instance();
  }
  void Clear(int pack, int upTo) {
    // `upTo` is an inclusive index, so Clear(1, 4) clears five levels. It adds to earlier calls
    // and resets nothing.
    for (int i = 0; i <= upTo; ++i) Pack(pack)->levels[static_cast<size_t>(i)]->record().isClear = true;
  }
  static std::vector<LevelButton*> Buttons(LevelSceneHandler& h) {
    std::vector<LevelButton*> out;
    // Joins the pages in order, so an index into the result is the level's index in the pack.
    for (auto* p : h.pageList) out.insert(out.end(), p->levelList.begin(), p->levelList.end());
    return out;
  }
  PackageButton* PackButton(PackageSceneHandler& h, int num) {
    // Packs are spread over pages by category, so the search goes by packageIdx across all pages.
    // Null means that no page shows the pack.
    for (auto* page : h.pageList)
      for (auto* b : page->packList)
        if (b->packageIdx == num) return b;
    return nullptr;
  }
};

TEST_F(SelectionTest, LevelPagesShowLocksGiftsAndTheNextLevel) {
  // Levels 0 to 4 are cleared, which makes 5 the next one to play and 6 the first locked one.
  Clear(1, 4);
  auto& h = EnterLevels(1);
  ASSERT_EQ(h.pageList.size(), 2u);
  EXPECT_EQ(h.pager->PageCount(), 2);
  ASSERT_EQ(h.pageList[1]->levelList.size(), 1u) << "level 30 alone on the second page";
  const auto at = h.pageList[1]->levelList[0]->transform().localPosition;
  // A lone button must take the first slot of the full grid rather than be centred. That slot lies
  // two steps of 1.7 left of the middle: -2 * 1.7 = -3.4.
  const auto slot0 = LevelPage::SlotPosition(0, 1.7f, 2, h.pageList[1]->yStart);
  EXPECT_FLOAT_EQ(at.x, slot0.x);
  EXPECT_FLOAT_EQ(at.y, slot0.y);
  EXPECT_FLOAT_EQ(slot0.x, -3.4f);
  auto b = Buttons(h);
  EXPECT_EQ(b[4]->bgSprite->spriteName, "level_green");
  EXPECT_EQ(b[5]->bgSprite->spriteName, "level_red");
  EXPECT_EQ(b[5]->levelLabel->text, "6");
  EXPECT_FALSE(b[5]->IsLocked());
  EXPECT_TRUE(b[6]->IsLocked());
  EXPECT_EQ(b[6]->levelLabel->text, "");
  EXPECT_TRUE(b[6]->lockSprite->activeSelf());
  // The gift picture takes precedence over the lock state: level 29 shows it while locked, and
  // still does once it is open.
  EXPECT_TRUE(b[29]->IsLocked());
  EXPECT_EQ(b[29]->bgSprite->spriteName, "level_gift");
  EXPECT_FALSE(h.arrowLeft->activeSelf());
  EXPECT_TRUE(h.arrowRight->activeSelf());

  Clear(1, 28);
  // The buttons are gathered again, because the list was entered anew after the records changed.
  b = Buttons(EnterLevels(1));
  EXPECT_FALSE(b[29]->IsLocked());
  EXPECT_EQ(b[29]->bgSprite->spriteName, "level_gift") << "the gift shows until it is cleared";
  EXPECT_EQ(LevelSceneHandler::Instance()->pager->pageIndex, 0) << "last cleared 28";
}

TEST_F(SelectionTest, APageTitleStandsClearOfTheFirstRowOfLevels) {
  // The title's line, descenders included (a line is about 1.17 font heights), ends above the
  // tops of the first row's buttons, which are drawn after it.
  auto& h = EnterLevels(1);
  for (auto* page : h.pageList) {
    const engine::TextMesh* title = page->pageTitleLabel;
    ASSERT_NE(title, nullptr);
    // The height of one text line in world units: font size times character size over 10, times
    // the object's scale.
    const float line = title->fontSize * title->characterSize / 10 * title->transform().lossyScale().y;
    // The label is taken as centred on its position, so half the line's height lies below it.
    const float bottom = title->transform().position().y - line * 1.17f / 2;
    // A row holds five buttons. The minimum keeps the second page, which has a single level,
    // within its list.
    for (size_t i = 0; i < std::min<size_t>(5, page->levelList.size()); ++i) {
      const LevelButton* b = page->levelList[i];
      const float top = b->transform().position().y + b->bgSprite->size.y / 2 * b->transform().lossyScale().y;
      EXPECT_GT(bottom, top) << "button " << i;
    }
  }
}

// The page arrows of both lists stand beside the Back button, clear of the title bar and of the
// list, inside the screen.
TEST_F(SelectionTest, PageArrowsStandClearOfTheTitleBarInsideTheScreen) {
  auto box = [](const engine::GameObject* go) {
    const auto* s = go ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
    return s ? s->bounds() : engine::Bounds{};
  };
  auto apart = [](const engine::Bounds& a, const engine::Bounds& b) {
    // Two boxes are apart if they are separated on at least one axis. Edges that just touch count
    // as apart.
    return a.max().x <= b.min().x || b.max().x <= a.min().x || a.max().y <= b.min().y || b.max().y <= a.min().y;
  };
  for (bool packs : {true, false}) {
    // Only the chosen screen is entered, since the conditional evaluates one arm. The cast gives
    // both arms a common pointer type.
    selection::SelectionScreen* h = packs ? static_cast<selection::SelectionScreen*>(&EnterPacks(1)) : &EnterLevels(1);
    SCOPED_TRACE(h->gameObject()->name());
    const engine::GameObject* title = selection::Child(h->gameObject(), "titleBar");
    ASSERT_NE(title, nullptr);
    const engine::Camera* cam = Scene::GetCamera(Hub().gameObject());
    ASSERT_NE(cam, nullptr);
    // Both screens open on their first page with pack 1, so an active right arrow confirms that
    // there is another page.
    ASSERT_TRUE(h->arrowRight && h->arrowRight->activeInHierarchy()) << "a second page";
    for (const engine::GameObject* arrow : {h->arrowLeft, h->arrowRight}) {
      const engine::Bounds a = box(arrow);
      EXPECT_TRUE(apart(a, box(title))) << arrow->name();
      EXPECT_TRUE(apart(a, box(selection::Child(h->gameObject(), "btn_Back")))) << arrow->name();
      // The bounds are axis-aligned, so the two opposite corners stand for the whole box. Viewport
      // coordinates run from 0 to 1 across the screen.
      for (const engine::Vector3& corner : {a.min(), a.max()}) {
        const engine::Vector3 v = cam->WorldToViewportPoint(corner);
        EXPECT_TRUE(v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) << arrow->name();
      }
    }
  }
}

// The gauge of a pack button fills from the left end of its track, the knob at the fill's end:
// at the start for a pack with no stars, at the end for a full one.
TEST_F(SelectionTest, APackGaugeFillsFromTheLeftEndOfItsTrack) {
  // The cases must stay in ascending order, because cleared records pile up from one pass to the
  // next. Clearing up to index 9 makes 10 of 31.
  const struct {
    int clearedUpTo;  // -1: none
    float share;
  } cases[] = {{-1, 0}, {9, 10 / 31.0f}, {30, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clearedUpTo);
    if (c.clearedUpTo >= 0) Clear(1, c.clearedUpTo);
    auto& h = EnterPacks(1);
    const PackageProgress* g = PackButton(h, 1)->packProgress;
    ASSERT_TRUE(g && g->bar_bg && g->bar_center && g->bar_right);
    // Positions are centres, so the track's left end is the centre minus half the width, and
    // likewise for the fill.
    const float left = g->bar_bg->transform().localPosition.x - g->bar_bg->size.x / 2;
    const float right = left + g->bar_bg->size.x;
    const float fillLeft = g->bar_center->transform().localPosition.x - g->bar_center->size.x / 2;
    const float knob = g->bar_right->transform().localPosition.x;
    EXPECT_NEAR(fillLeft, left + 0.05f, 1e-4) << "the fill starts at the track's left end";
    EXPECT_NEAR(knob, fillLeft + g->bar_center->size.x, 1e-4) << "the knob caps the fill";
    // The fill is inset by 0.05 at each end, which leaves the track's width less 0.1 to travel. A
    // share of 0 puts the knob at left + 0.05, a share of 1 at right - 0.05.
    EXPECT_NEAR(knob, left + 0.05f + c.share * (right - left - 0.1f), 1e-4);
  }
}

TEST(LevelPages, StartPageAndPageCount) {
  // The index is that of the last cleared level, and the page is the one holding the level after
  // it, 30 to a page: 28 gives 29 / 30 = 0 and 29 gives 30 / 30 = 1. No cleared level (-1) gives
  // page 0, and the result stops at 4.
  const std::pair<int, int> pages[] = {{-1, 0}, {28, 0}, {29, 1}, {58, 1}, {59, 2}, {118, 3}, {119, 4}, {500, 4}};
  for (auto [index, page] : pages) EXPECT_EQ(LevelSceneHandler::PageOfIndex(index), page) << index;
  // Rounded up to whole pages with a minimum of one, so a pack without levels still has a page.
  const std::pair<int, int> counts[] = {{0, 1}, {30, 1}, {31, 2}, {150, 5}};
  for (auto [levels, n] : counts) EXPECT_EQ(LevelSceneHandler::PageCountOf(levels), n) << levels;
}

TEST_F(SelectionTest, StartPageFollowsTheSourceAndTheThemeFollowsThePack) {
  Clear(2, 28);
  // Set against the last cleared level on purpose: 28 leads to page 0 and 35 to page 1, so the
  // page shows which of the two was used.
  Pack(2)->record().lastPlayedLevelIdx = 35;
  auto& h = EnterLevels(2);
  EXPECT_EQ(h.pager->pageIndex, 0) << "last cleared 28";
  EXPECT_EQ(h.sprTitleBg->spriteName, "titlle_bar_timeattack");
  EXPECT_EQ(h.sprSceneBg->spriteName, "bg_timeattacklevel");
  EXPECT_EQ(h.sprPopupBg->spriteName, "box_timeattacklevel");
  EXPECT_EQ(h.sprTopBg->spriteName, "deco_timeattack");
  EXPECT_EQ(EnterLevels(2, "PlayScene").pager->pageIndex, 1) << "the page of level 35";
  // The handler is the same object across entries, so `h` now shows the new theme. All four
  // sprites must return to the plain ones, or a time pack's look would stay on other packs.
  EnterLevels(1);
  EXPECT_EQ(h.sprTitleBg->spriteName, "titlle_bar");
  EXPECT_EQ(h.sprSceneBg->spriteName, "bg_main");
  EXPECT_EQ(h.sprPopupBg->spriteName, "box_package,level");
  EXPECT_EQ(h.sprTopBg->spriteName, "deco");
}

TEST_F(SelectionTest, ReentryKeepsOnePageEntryPerPageAndMakesNoNewCopies) {
  // The first round fills the pools. Pack 2 has 60 levels, the most of any pack here, so later
  // entries need no more buttons than this one.
  EnterLevels(2);
  EnterPacks(1);
  // Measured after both screens have been entered once. From here on, entries have to reuse
  // returned copies, or the pools would grow.
  const size_t pooled = ZarnModule::OmbPool::PoolManager::Instance()->GetPool("levelButton")->pooledObjects.size();
  const size_t packs = ZarnModule::OmbPool::PoolManager::Instance()->GetPool("PackageButton")->pooledObjects.size();
  for (int i = 0; i < 4; ++i) {
    EnterLevels(2);
    EnterPacks(1);
  }
  auto& h = EnterLevels(2);
  // 60 levels make two pages. Entries left over from earlier visits would show up as extra pages
  // or buttons.
  EXPECT_EQ(h.pageList.size(), 2u);
  EXPECT_EQ(Buttons(h).size(), 60u);
  EXPECT_EQ(ZarnModule::OmbPool::PoolManager::Instance()->GetPool("levelButton")->pooledObjects.size(), pooled);
  EXPECT_EQ(ZarnModule::OmbPool::PoolManager::Instance()->GetPool("PackageButton")->pooledObjects.size(), packs);
}

TEST_F(SelectionTest, PackButtonsShowLocksTitlesArtAndProgress) {
  Clear(1, 9);
  auto& h = EnterPacks(1);
  EXPECT_EQ(h.pager->PageCount(), 3) << "no bonus pack";
  EXPECT_EQ(h.pager->pageIndex, 0);
  EXPECT_EQ(h.TitleKey(), "BASIC");
  auto* sale = PackButton(h, 3);
  ASSERT_NE(sale, nullptr);
  // The unlock number picks the kind of lock: 0 shows the key, while the 100 of pack 5 shows the
  // label with the number.
  EXPECT_TRUE(sale->lockWithKey->activeSelf()) << "unlock number 0";
  EXPECT_FALSE(sale->lockWithLabel->activeSelf());
  auto* art = PackButton(h, 4);
  EXPECT_FALSE(art->lockBubble->activeSelf()) << "opened at entry: not on sale, number 0 reached";
  EXPECT_EQ(art->background->spriteName, "artpack_packagebtn");
  EXPECT_TRUE(art->artIcon->activeSelf());
  auto* gate = PackButton(h, 5);
  EXPECT_TRUE(gate->lockWithLabel->activeSelf());
  EXPECT_EQ(gate->locklabel->text, "100");
  auto* open = PackButton(h, 1);
  EXPECT_EQ(open->background->spriteName, "btn_blue");
  EXPECT_FALSE(open->lockBubble->activeSelf());
  EXPECT_EQ(open->packProgress->progressLabel->text, "10/31");
  // The full bar is 170 wide for 31 levels, so 10 cleared levels give about 54.8.
  EXPECT_FLOAT_EQ(open->packProgress->barWidth, 10 * 170.0f / 31);
  EXPECT_FLOAT_EQ(open->titleFontSize, 7);
  // The button's stored size follows the same rule as TitleFontSize: 17 characters give the
  // smaller font, and "Long" keeps 7.
  EXPECT_FLOAT_EQ(gate->titleFontSize, 5.133333f);

  const struct {
    const char* title;
    bool japanese;
    float size;
  } fonts[] = {{"0123456789", false, 7}, {"01234567890", false, 5.133333f}, {"short", true, 4.2f},
               {"01234567890", true, 5.133333f * 0.6f}};
  for (auto& f : fonts) EXPECT_FLOAT_EQ(PackageButton::TitleFontSize(f.title, f.japanese), f.size) << f.title;
}

// A category page whose packs run past the band gets the thin bar at the right edge: hidden at
// rest, faded in while a finger drags the list, faded out once the list has come to rest; a page
// that holds its packs shows none.
TEST_F(StartupTest, ALongPackListShowsItsScrollBarWhileDragged) {
  Start s = Prefs(Done);
  s.packs = {{"tutorial", 1}};
  for (int i = 0; i < 12; ++i) s.packs.push_back({"pack" + std::to_string(i), 1});
  s.packs.push_back({"time", 1});
  s.editRoot = [](pb::Data::Root& root) {
    for (auto& p : *root.mutable_packs()) p.set_onlive(true);
    // The tutorial is 0 and the twelve packs are 1 to 12, which puts "time" at 13.
    root.mutable_packs(13)->set_packcategory("TIME");
  };
  BootToHub(s);
  MainSceneHandler::ChangeTap(Hub().gameObject(), "PackageScene", DataContainer<Data::Root>::Data()->packs[1]);
  Run(30);
  auto& h = *PackageSceneHandler::Instance();
  auto bar = [&](int page) {
    // Null if the page has no scroll area, or if its bar is missing or of another class.
    auto* area = h.pageList[static_cast<size_t>(page)]->scrollArea_y;
    return area ? dynamic_cast<ScrollbarExt*>(area->scrollBar.Get()) : nullptr;
  };
  ScrollbarExt* basic = bar(0);
  ASSERT_NE(basic, nullptr) << "made by the area's auto option";
  EXPECT_TRUE(basic->gameObject()->activeInHierarchy()) << "twelve packs run past the band";
  EXPECT_EQ(basic->matColor.a, 0) << "hidden at rest";
  // The time page is looked up by mode instead of by number. The loop stops at the page count, so
  // a missing page fails the assertion instead of running past the end.
  int timePage = 0;
  while (timePage < h.pager->PageCount() && h.ModeOfPage(timePage) != PAGE_MODE::TIME) ++timePage;
  ASSERT_LT(timePage, h.pager->PageCount());
  ASSERT_NE(bar(timePage), nullptr);
  // The bar object exists on this page too, but it is switched off itself, not just faded out.
  EXPECT_FALSE(bar(timePage)->gameObject()->activeSelf()) << "one pack fits";

  engine::Vector2 at{540, 700};
  engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Began, at)}});
  Run(1);
  // Twenty steps of 15 move the touch from 700 to 1000, with a frame after each event so that the
  // list follows the drag as it would a real finger.
  for (int i = 0; i < 20; ++i) {
    at.y += 15;
    engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Moved, at)}});
    Run(1);
  }
  // Half opacity is the bar's fully shown state, so the fade-in has ended by the last step.
  EXPECT_NEAR(basic->matColor.a, 0.5f, 0.01f) << "shown while dragged";
  ASSERT_TRUE(basic->thumb);
  EXPECT_LT(basic->thumb->transform().localPosition.y, 0) << "the thumb runs down with the list";
  engine::Input::Feed({{engine::InputEvent::TouchAt(0, engine::TouchPhase::Ended, at)}});
  // The list glides on after the finger lifts and the bar fades out after that, so the wait has to
  // cover both.
  Run(300);
  EXPECT_EQ(basic->matColor.a, 0) << "faded out after the glide";
  EXPECT_GT(h.pageList[0]->scrollArea_y->Value(), 0) << "the list moved";
}

TEST_F(SelectionTest, TimePacksAndTheRedirectionLandOnTheTimePage) {
  // The pack handed in chooses the page: a TIME pack opens its category's page, where the title,
  // its scale and the bar differ. As it is the last page, there is no right arrow.
  auto& h = EnterPacks(2);
  EXPECT_EQ(h.ModeOfPage(h.pager->pageIndex), PAGE_MODE::TIME);
  EXPECT_EQ(h.TitleKey(), "TIME ATTACK");
  EXPECT_FLOAT_EQ(h.titleScale, 0.7f);
  EXPECT_FALSE(h.arrowRight->activeSelf());
  EXPECT_EQ(h.sprTitleBg->spriteName, "titlle_bar_timeattack");
  EnterPacks(1);
  EXPECT_EQ(h.pager->pageIndex, 0);
  // The accessor returns a reference, so this sets the shared flag. It works once: the entry with
  // pack 1, which would open page 0, goes to the time page and clears the flag.
  Director::isTimeAttackRedirection() = true;
  EnterPacks(1);
  EXPECT_EQ(h.ModeOfPage(h.pager->pageIndex), PAGE_MODE::TIME);
  EXPECT_FALSE(Director::isTimeAttackRedirection());
}

TEST_F(SelectionTest, TheSecondPageIsRememberedAsSeen) {
  auto& h = EnterPacks(1);
  // Entering on the first page does not set the mark. Two clicks then go from page 0 to page 2,
  // past the second page.
  EXPECT_EQ(PlayerPrefs::GetInt("isSawPrimumPage"), 0);
  h.OnClickArrowRight();
  h.OnClickArrowRight();
  EXPECT_EQ(h.pager->pageIndex, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("isSawPrimumPage"), 1);
}

TEST_F(SelectionTest, LockedPacksExplainOrOfferTheLockPopup) {
  auto& h = EnterPacks(1);
  PackButton(h, 5)->OnClickPackageButton();
  // The pop-up needs frames to open before the log and the notice are read.
  Run(30);
  EXPECT_EQ(ScreenLog::Get().opened.back().name, "NoticePopup");
  EXPECT_EQ(std::any_cast<std::string>(ScreenLog::Get().opened.back().value), "PackLock");
  EXPECT_EQ(PackageButton::lastNotice().content, "Clear 100 levels") << "from the text of 'Clear {0} levels'";
  // Closes the notice first, so that the next pack is pressed on the list with no pop-up over it.
  Scene::ClosePopup("NoticePopup", std::string("x"));
  Run(30);
  PackButton(h, 3)->OnClickPackageButton();
  Run(30);
  EXPECT_EQ(ScreenLog::Get().opened.back().name, "PackageLockPopup");
  // The pointer form of any_cast yields null for another type, so the assertion reports a wrong
  // value instead of an exception.
  auto* p = std::any_cast<std::vector<std::any>>(&ScreenLog::Get().opened.back().value);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::any_cast<int>((*p)[1]), static_cast<int>(PACKLOCKPOPUP_FROM::PACKAGESCENE));
  EXPECT_EQ(MainSceneHandler::currentScene()->name(), "PackageScene");

  // A text with no number in it is passed through unchanged, unlike "Clear 100 levels" above.
  EXPECT_EQ(PackageButton::UnlockNotice("Collect the key"), "Collect the key");
}

TEST_F(SelectionTest, AnOpenPackLeadsToItsLevelsAndALevelToPlay) {
  auto& h = EnterPacks(1);
  PackButton(h, 1)->OnClickPackageButton();
  Run(2);
  ASSERT_EQ(MainSceneHandler::currentScene()->name(), "LevelScene");
  EXPECT_EQ(LevelSceneHandler::Instance()->pack->num, 1);
  // Nothing is cleared in this pack, so level 0 is open and level 1 is locked. The wait after the
  // press gives a wrong scene change time to show.
  Buttons(*LevelSceneHandler::Instance())[1]->OnClickBtn();
  Run(30);
  EXPECT_EQ(Scene::CurrentScene()->name(), "MainScene") << "a locked level starts nothing";
  Buttons(*LevelSceneHandler::Instance())[0]->OnClickBtn();
  Run(120);
  ASSERT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  // The play scene must receive all three values: the pack, the level and the screen it was
  // entered from.
  EXPECT_EQ(PlaySceneHandler::packIdx(), 1);
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 0);
  EXPECT_EQ(PlaySceneHandler::lastSceneName(), "LevelScene");
}

TEST_F(SelectionTest, ALevelOfALockedOnSalePackAsksFirst) {
  auto& h = EnterLevels(3);
  Buttons(h)[0]->OnClickBtn();
  Run(60);
  EXPECT_EQ(ScreenLog::Get().opened.back().name, "PackageLockPopup");
  auto* p = std::any_cast<std::vector<std::any>>(&ScreenLog::Get().opened.back().value);
  ASSERT_NE(p, nullptr);
  // The same pop-up as from the pack list, but marked TRIAL1, which is how it knows that it was
  // opened from a level.
  EXPECT_EQ(std::any_cast<int>((*p)[1]), static_cast<int>(PACKLOCKPOPUP_FROM::TRIAL1));
  EXPECT_EQ(Scene::CurrentScene()->name(), "MainScene");
  // The answer drives the next step: after "trial2" the level that was pressed starts, although
  // the pack has not been bought.
  Scene::ClosePopup("PackageLockPopup", std::string("trial2"));
  Run(120);
  ASSERT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  EXPECT_EQ(PlaySceneHandler::packIdx(), 3);

  // Open by data: the record never matters.
  EXPECT_TRUE(PackageManager::IsOpen(*Pack(1)));
}

// The lock pop-up over the pack list, opened for pack 3 ("sale") from `from`.
class LockPopupTest : public SelectionTest {
 protected:
  PackageLockPopupHandler& Open(PACKLOCKPOPUP_FROM from, int coins = 0) {
    // The coins are in the wallet before the pop-up opens, so the balance is settled by the time a
    // button is pressed.
    if (coins > 0) ZarnPlatform::Store::Wallet::Gain("coin", coins, std::nullopt);
    EnterPacks(1);
    // The enum is stored as an int, since std::any gives a value back only under its exact type.
    // The callback writes to a fixture member, which outlives this function.
    Scene::ShowPopup("PackageLockPopup", std::vector<std::any>{Pack(3), static_cast<int>(from)},
                     [this](std::any r) { answer = std::any_cast<std::string>(r); });
    Run(60);  // the pop-up slides in for 0.7 s
    return *Scene::CurrentPopup()->GetComponent<PackageLockPopupHandler>();
  }
  void Press(PackageLockPopupHandler& p, const char* name) {
    // Calls the handler directly with the child of that name, without going through touch input,
    // and then lets the result play out.
    p.OnClick(selection::Child(p.gameObject(), name));
    Run(30);
  }
  void Videos(RewardVideo::Result r) {
    auto& v = RewardVideo::Current();
    v.isPossibleToShowVideo = [](const std::string&) { return true; };
    // The result is delivered inside the call, so the outcome of a video is already known when the
    // button's handler goes on.
    v.showVideo = [r](const std::string&, RewardVideo::OnClose close, int) { close(r); };
  }
  // Starts with a text that is none of the expected answers. An empty string would not do, because
  // some ways of closing answer with one.
  std::string answer = "(open)";
};

TEST_F(LockPopupTest, ThreeHundredCoinsOpenThePackAndAnswerBuyFromATrial) {
  // 300 is the exact price: the balance ends at 0, and the test below shows that 299 is not
  // enough.
  auto& p = Open(PACKLOCKPOPUP_FROM::TRIAL1, 300);
  // Read before the press, so the comparison at the end shows that the purchase also reached the
  // saved inventory.
  const std::string saved = PlayerPrefs::GetString("wallet_inventory");
  EXPECT_TRUE(p.afterTrialContent->activeSelf());
  EXPECT_FALSE(p.fromPackSceneContent->activeSelf());
  Press(p, "CoinBtn");
  EXPECT_EQ(answer, "buy");
  EXPECT_EQ(ZarnPlatform::Store::Wallet::GetItemCount("coin"), 0);
  EXPECT_TRUE(Pack(3)->record().isOpen);
  EXPECT_NE(PlayerPrefs::GetString("wallet_inventory"), saved) << "the spent coins are saved";
}

TEST_F(LockPopupTest, TooFewCoinsOpenTheStoreAndKeepThePackLocked) {
  auto& p = Open(PACKLOCKPOPUP_FROM::PACKAGESCENE, 299);
  Press(p, "CoinBtn");
  EXPECT_EQ(Scene::CurrentPopup()->name(), "StorePopup");
  // The lock pop-up has not answered yet: the store has opened instead, and neither the coins nor
  // the pack's record has changed.
  EXPECT_EQ(answer, "(open)");
  EXPECT_EQ(ZarnPlatform::Store::Wallet::GetItemCount("coin"), 299);
  EXPECT_FALSE(Pack(3)->record().isOpen);
}

TEST_F(LockPopupTest, TheTrialVideoFromTheLevelListAnswersTrial2) {
  Videos(RewardVideo::Result::COMPLETE_SHOW);
  auto& p = Open(PACKLOCKPOPUP_FROM::TRIAL1);
  Press(p, "TrialBtn");
  EXPECT_EQ(answer, "trial2");
  // Opened from a level, a completed video answers "trial2", records the trial and stores the
  // pass. The general count of reward views stays at 0, so trials do not use up the daily cap.
  EXPECT_EQ(PlayerPrefs::GetInt("saleShowTrial1Reward"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("pakage_free"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("FIRB_REWARD_AD_COUNT", 0), 0);
}

TEST_F(LockPopupTest, ACancelledTrialStillGivesThePassButNothingElse) {
  Videos(RewardVideo::Result::USER_CANCELED);
  auto& p = Open(PACKLOCKPOPUP_FROM::PACKAGESCENE);
  Press(p, "TrialBtn");
  // The pass is written whatever the video's result. The answer and the move to the levels depend
  // on a complete show, so both are missing here.
  EXPECT_EQ(PlayerPrefs::GetInt("pakage_free"), 2);
  EXPECT_EQ(answer, "(open)");
  EXPECT_EQ(MainSceneHandler::currentScene()->name(), "PackageScene");
}

TEST_F(LockPopupTest, TheTrialFromThePackListGoesToTheLevels) {
  Videos(RewardVideo::Result::COMPLETE_SHOW);
  auto& p = Open(PACKLOCKPOPUP_FROM::PACKAGESCENE);
  Press(p, "TrialBtn");
  // From the pack list the pop-up answers with an empty text and leads to the levels of pack 3
  // itself, whereas from a level it answers "trial2" and leaves the next step to the caller.
  EXPECT_EQ(answer, "");
  EXPECT_EQ(MainSceneHandler::currentScene()->name(), "LevelScene");
  EXPECT_EQ(LevelSceneHandler::Instance()->pack->num, 3);
}

TEST_F(LockPopupTest, TheSecondTrialStopOnlyCloses) {
  auto& p = Open(PACKLOCKPOPUP_FROM::TRIAL2);
  // With the second trial used up, neither the video nor the coins are offered, so closing is what
  // remains.
  EXPECT_FALSE(p.trialBtn->activeSelf());
  EXPECT_FALSE(p.CoinBtn->activeSelf());
  EXPECT_FLOAT_EQ(p.title->localPosition.y, -0.23f);
  Press(p, "btn_x");
  EXPECT_EQ(answer, "") << "outside the play scene the close button is escape";
}

TEST_F(StartupTest, TheCloseButtonInThePlaySceneLeadsToTheLevelList) {
  BootToHub(Packs());
  auto pack = DataContainer<Data::Root>::Data()->packs[3];
  // The scene plays pack 1 while the pop-up is about pack 3. The list that opens at the end must
  // show pack 3, which proves that the pack comes from the pop-up.
  Scene::ChangeTo("PlayScene", std::vector<std::any>{1, 0, std::string("LevelScene")});
  Run(120);
  ASSERT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  std::string answer;
  Scene::ShowPopup("PackageLockPopup", std::vector<std::any>{pack, static_cast<int>(PACKLOCKPOPUP_FROM::TRIAL2)},
                   [&](std::any r) { answer = std::any_cast<std::string>(r); });
  Run(60);
  auto* p = Scene::CurrentPopup()->GetComponent<PackageLockPopupHandler>();
  // The same button that answers with an empty text on the hub answers "x" here and leaves the
  // play scene.
  p->OnClick(selection::Child(p->gameObject(), "btn_x"));
  Run(150);
  EXPECT_EQ(answer, "x");
  ASSERT_EQ(Scene::CurrentScene()->name(), "MainScene");
  EXPECT_EQ(MainSceneHandler::currentScene()->name(), "LevelScene");
  EXPECT_EQ(LevelSceneHandler::Instance()->pack->num, 3);
}

// A level played from its list and cleared: Close on the clear pop-up shows the list with the
// saved records at once.
TEST_F(SelectionTest, TheLevelListShownAfterACloseHoldsTheClearJustMade) {
  EnterLevels(1);
  // The scene name in the value is where the play scene goes back to, so closing returns to the
  // level list and not to the packs.
  MainSceneHandler::ChangeTap(LevelSceneHandler::Instance()->gameObject(), "PlayScene",
                              std::vector<std::any>{1, 0, std::string("LevelScene")});
  Run(120);
  ASSERT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  engine::Camera* cam = Scene::GetCamera(Scene::CurrentScene());
  ASSERT_NE(cam, nullptr);
  TouchPlayer finger(cam);
  // Cells are numbered row by row, five to a row: for y = 2 the finger goes down on 10 and drags
  // over 11 to 14. The pause lets each finished row settle before the next touch.
  for (int y = 0; y < 5; ++y) {  // the bars board, row by row, a second apart
    finger.Play({TouchToken::Kind::Down, y * 5});
    for (int x = 1; x < 5; ++x) finger.Play({TouchToken::Kind::Drag, y * 5 + x});
    finger.Play({TouchToken::Kind::Up});
    Run(60);
  }
  // The clear pop-up comes some time after the last bar, so the wait is longer than for a plain
  // scene change.
  Run(240);
  ASSERT_TRUE(Scene::IsPopupOpen("ClearPopup"));
  Scene::ClosePopup("ClearPopup", std::string("x"));
  Run(150);
  ASSERT_EQ(MainSceneHandler::currentScene()->name(), "LevelScene");
  // The list is not entered again by the test, so these buttons show what the return from play has
  // put there.
  const auto buttons = Buttons(*LevelSceneHandler::Instance());
  ASSERT_GE(buttons.size(), 2u);
  EXPECT_TRUE(buttons[0]->star->activeSelf()) << "the perfect clear's star";
  EXPECT_EQ(buttons[0]->bgSprite->spriteName, "level_green");
  EXPECT_FALSE(buttons[1]->IsLocked()) << "the next level is open";
  EXPECT_EQ(buttons[1]->bgSprite->spriteName, "level_red");
}

TEST_F(StartupTest, TheOpenPopupAnnouncesThePackAndPlaysItsFirstLevel) {
  BootToHub(Packs());
  auto pack = DataContainer<Data::Root>::Data()->packs[5];
  Scene::ShowPopup("PackageOpenPopup", pack);
  Run(30);
  auto* p = Scene::CurrentPopup()->GetComponent<PackageOpenPopupHandler>();
  // The text is built from pack 5's own data, its unlock number 100 and its title. The trailing
  // space belongs to the expected text.
  EXPECT_EQ(p->contents->text, "You Collected 100 stars!\nnow enjoy the A long pack title package! ");
  p->OnClick(selection::Child(p->gameObject(), "GoBtn"));
  Run(150);
  ASSERT_EQ(Scene::CurrentScene()->name(), "PlayScene");
  // The button starts the announced pack at its first level, not the one played last.
  EXPECT_EQ(PlaySceneHandler::packIdx(), 5);
  EXPECT_EQ(PlaySceneHandler::levelIdx(), 0);
}

TEST_F(StartupTest, TheSceneRegistersTheTwoDailyVideoLimits) {
  BootToHub(Prefs(Done));
  auto& list = RewardManager::rewardLimitList();
  for (const char* key : {"Daily5", "DailyHint5"}) {
    // The count is tested before at(), which would throw for a missing key. The second half also
    // rejects an entry whose component is gone.
    ASSERT_TRUE(list.count(key) && list.at(key)) << key;
    EXPECT_EQ(list.at(key)->limitCount, 5);
    EXPECT_EQ(list.at(key)->limitHour, 24);
    EXPECT_TRUE(list.at(key)->restoreByDay);
  }
}

}  // namespace
}  // namespace startuptest
