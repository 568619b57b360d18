// The shipped season on the hub: the start-up of a season day re-themes what the player sees on
// the main page, and a revert puts the everyday hub back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/prefs/prefs_store.h"
#include "engine/render/renderers.h"
#include "live/season/season_event_manager.h"
#include "tests/metagame/startup_fixture.h"

namespace startuptest {
namespace {

// A snapshot of the hub by value, so one taken before the world is destroyed can be compared with
// a later one. The defaulted equality covers all four fields, and PrintTo makes a mismatch
// readable in the test output.
struct Look {
  bool deco;
  std::string play, pipe0, pipe4;
  bool operator==(const Look&) const = default;
  friend void PrintTo(const Look& l, std::ostream* os) {
    *os << "{deco " << l.deco << ", " << l.play << ", " << l.pipe0 << ", " << l.pipe4 << "}";
  }
};

class SeasonHubTest : public StartupTest {
 protected:
  Look Seen() {
    auto* main = Hub().gameObject();
    // Returns the first descendant with that name, or null.
    auto find = [main](const std::string& name) -> engine::GameObject* {
      for (auto* go : main->Descendants(true))
        if (go->name() == name) return go;
      return nullptr;
    };
    auto sprite = [&](const char* name) {
      auto* go = find(name);
      auto* r = go ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
      // A missing object or renderer yields "?", which turns into a readable mismatch rather than
      // a crash.
      return r ? r->spriteName : std::string("?");
    };
    auto* deco = find("xmasDeco");
    // Asks for activeInHierarchy, so a decoration under a hidden parent counts as not shown.
    return {deco && deco->activeInHierarchy(), sprite("btn_Play"), sprite("pipe_0"), sprite("pipe_4")};
  }
};

TEST_F(SeasonHubTest, ASeasonDayStartsOnTheThemedHubAndRevertsToTheEverydayOne) {
  Start s = Prefs([](engine::PrefsStore& p) { p.SetInt("TutoDone", 1); });
  s.now = "2026-03-10 12:00:00";
  BootToHub(s);
  const Look before = Seen();
  EXPECT_EQ(before, (Look{false, "btn", "pipe_start_red", "pipe_start_violet"}));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Season Event"));
  // The first world goes before the second boot, which reuses the same start with a different
  // date.
  world_.reset();

  s.now = "2026-12-28 12:00:00";
  BootToHub(s);
  EXPECT_EQ(engine::PlayerPrefs::GetString("Season Event"), "Christmas");
  EXPECT_EQ(Seen(), (Look{true, "btn_xmas", "bauble_red", "bauble_violet"}));
  // Reverts on the running hub without another boot, so the objects already on screen must change
  // back.
  SeasonEventManager::RevertEvent(nullptr, true);
  EXPECT_EQ(Seen(), before);
}

}  // namespace
}  // namespace startuptest
