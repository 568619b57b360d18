// pipepuzzle-tools session: the game's start-up to the hub, then scripted steps, one JSON line
// each.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one run of the tool leaves behind. code is the exit status, or -1 when the process did not
// exit normally, for example when a signal ended it. lines holds standard output parsed line by
// line, and err holds standard error as plain text, which the tests also print when a code is
// wrong.
struct Run {
  int code;
  std::vector<nlohmann::json> lines;
  std::string err;
};

// The terms are agreed first unless `agreed` is false: start-up stops at the consent window.
Run Session(const std::string& args, bool agreed = true) {
  // The agreement goes in as one more --set in front of args. The option can be repeated, so
  // callers still add their own settings after it.
  const std::string all = agreed ? "--set string:TOS_Agreed=yes " + args : args;
  // The process id keeps test processes running at the same time apart. Calls within one process
  // share the name, which works because they run one after another and the shell empties the file
  // at each redirect.
  const auto errFile = std::filesystem::temp_directory_path() / ("session_err_" + std::to_string(::getpid()));
  // popen hands this text to a shell, so args must carry its own quoting: a --nav list needs
  // quotes around it, or its semicolons would end the command. Only standard error is redirected;
  // standard output comes back through the pipe.
  const std::string cmd = std::string(PP_TOOLS_BIN) + " session " + all + " 2>" + errFile.string();
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The loop above reads until end of file, so the tool has closed its output before this waits
  // for it. Closing the pipe earlier could cut off a tool that is still writing. The result is a
  // wait status, not an exit code, and has to be unpacked with the macros below.
  const int status = pclose(p);
  Run r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, {}};
  std::istringstream in(out);
  // parse throws on a line that is not JSON, so a stray text line on standard output fails the
  // calling test instead of being skipped.
  for (std::string line; std::getline(in, line);) r.lines.push_back(nlohmann::json::parse(line));
  // Read only after pclose, when the tool has finished writing, and before the file is removed
  // below.
  std::ifstream e(errFile);
  std::stringstream es;
  es << e.rdbuf();
  r.err = es.str();
  std::filesystem::remove(errFile);
  return r;
}

TEST(SessionTool, StartsToTheHubAndReportsEachStep) {
  const auto r = Session(
      // The week's daily rewards are taken, so that the return to the main page opens nothing.
      "--json --now \"2026-03-10 12:00:00\" --set int:TutoDone=1 --set int:getDailyReward_2026/03/10=1 "
      "--show TutoDone,LATEST_DATE,none "
      "--nav \"tap TimeAttackBtn; answer x; tap Play; tap Nothing; back; back; answer yes\"");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 9u);
  EXPECT_TRUE(r.lines[0]["reached"]);
  EXPECT_EQ(r.lines[0]["startup"].front(), "consent");
  EXPECT_EQ(r.lines[0]["startup"].back(), "MainScene");
  const auto& start = r.lines[1];
  EXPECT_EQ(start["scene"], "MainScene");
  EXPECT_EQ(start["sub"], "MainScene");
  EXPECT_EQ(start["page"], 1);
  // --show names three preferences: one set on the command line, one written by the game from the
  // --now date, and one that has no value and must come out as null instead of being left out.
  EXPECT_EQ(start["prefs"], nlohmann::json({{"TutoDone", 1}, {"LATEST_DATE", "20260310"}, {"none", nullptr}}));
  EXPECT_EQ(r.lines[2]["popups"],
            nlohmann::json::parse(R"([["UnlockEventPopup", "Time Attack", "Collect 50 stars\nto play Time Attack Mode"]])"));
  EXPECT_EQ(r.lines[3]["closed"], nlohmann::json::parse(R"([["UnlockEventPopup", "x"]])"));
  EXPECT_EQ(r.lines[4]["sub"], "PackageScene");
  EXPECT_EQ(r.lines[4]["enter"], 1) << "a pack is its num";
  // A tap on a name that is not there is no error: the step is marked as ignored and the session
  // goes on, in contrast to an unknown step, which ends with code 2.
  EXPECT_TRUE(r.lines[5]["ignored"]);
  EXPECT_EQ(r.lines[6]["sub"], "MainScene") << "the back key leaves the sub-scene";
  EXPECT_EQ(r.lines[7]["popup"], "NoticePopup");
  // The second back key, pressed on the main page, only opened a notice. The quit comes from
  // answering it with yes.
  EXPECT_TRUE(r.lines[8]["quit"]);
}

TEST(SessionTool, BadOptionsAndStepsExitWithTwo) {
  // In turn: an unknown option, a value that does not fit its declared type, a date that cannot be
  // read, no options beyond the agreement, and an unknown step.
  for (const char* args : {"--json --bogus", "--json --set int:X=abc", "--json --now tomorrow", "", "--json --nav \"fly away\""}) {
    const auto r = Session(args);
    EXPECT_EQ(r.code, 2) << args;
    // The prefix shows that the session command itself refused the input. A crash or a failed
    // shell command would not print it.
    EXPECT_NE(r.err.find("session: "), std::string::npos) << args;
  }
  EXPECT_NE(Session("--json --nav \"fly away\"").err.find("fly away"), std::string::npos) << "the step is named";
}

// The developer screenshot tool works only for a profile with the cheat bit (27), and keeps only
// the safe characters of the typed name; the file lands in the store's folder.
TEST(SessionTool, ScreenshotsNeedCheatsAndKeepASafeName) {
  const auto dir = std::filesystem::temp_directory_path() / ("session_shot_" + std::to_string(::getpid()));
  // A folder left by an earlier process with the same id would upset the file count at the end, so
  // it is cleared first.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The typed name tries to climb out of the folder. With dots, slash and space dropped, "../hub
  // 1" becomes "hub1".
  const std::string nav = " --nav \"key space; type ../hub 1; key return\"";
  auto r = Session("--json --store " + (dir / "a.db").string() + nav);
  ASSERT_EQ(r.code, 0) << r.err;
  // Without the bit the same keys are accepted and do nothing: the exit code stays 0 and no
  // capture is counted.
  EXPECT_EQ(r.lines.back()["captures"], 0);
  // 134218752 is 2^27 + 2^10, so bit 27 is set among others. A second store keeps this profile
  // apart from the first run.
  r = Session("--json --store " + (dir / "b.db").string() + " --set int:Profile.userLv=134218752" + nav);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines.back()["captures"], 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "CustomScreenshot/hub1.png"));
  // Exactly one entry in the folder: the capture wrote no second file under the raw name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "CustomScreenshot"), {}), 1);
  std::filesystem::remove_all(dir);
}

TEST(SessionTool, MissingResourcesExitWithTwo) {
  EXPECT_EQ(Session("--json --resources /nonexistent/folder").code, 2);
}

}  // namespace

// The unnamed namespace is closed above, but Session can still be called here because its names
// stay visible to the end of the same source file.
TEST(SessionTool, ReachesALevelThroughThePackAndLevelLists) {
  const auto r = Session(
      "--json --now \"2026-03-10 12:00:00\" --set int:TutoDone=1 --ads video=complete "
      "--nav \"tap pack 1; tap Play; tap pack 1; tap level 5; arrow right; tap level 0; arrow left; tap level 0\"");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 10u);
  EXPECT_TRUE(r.lines[2]["ignored"]) << "no pack list on the hub";
  // r is const, and indexing a const JSON object with a missing key is not allowed. The tool
  // therefore has to write "packs" as an explicit null when no list is shown; the same goes for
  // the other null checks on a const result.
  EXPECT_EQ(r.lines[2]["packs"], nullptr);
  EXPECT_EQ(r.lines[2]["ads"], nlohmann::json::array());
  const auto& packs = r.lines[3]["packs"];
  EXPECT_EQ(packs["page"], 0);
  EXPECT_EQ(packs["titleKey"], "BASIC");
  // The pair is left, right: on page 0 there is nothing to go back to, so only the right arrow is
  // shown.
  EXPECT_EQ(packs["arrows"], nlohmann::json::parse("[false, true]"));
  EXPECT_EQ(packs["buttons"][0]["num"], 1);
  EXPECT_EQ(packs["buttons"][0]["lock"], "none");
  const auto& levels = r.lines[4]["levels"];
  ASSERT_TRUE(levels.is_object());
  // The step that opens the level list also takes the pack list away, so a line describes one list
  // at a time.
  EXPECT_EQ(r.lines[4]["packs"], nullptr);
  EXPECT_EQ(levels["pack"], 1);
  // Steps name levels from 0 while the labels count from 1, so "tap level 0" presses the button
  // labelled "1".
  EXPECT_EQ(levels["buttons"][0]["label"], "1");
  EXPECT_EQ(levels["buttons"][0]["sprite"], "level_red");
  // Only the first level is open in a fresh store. The second button has no label, and level 5
  // further on refuses the tap.
  EXPECT_EQ(levels["buttons"][1]["label"], "");
  EXPECT_TRUE(r.lines[5]["ignored"]) << "level 5 is locked";
  EXPECT_EQ(r.lines[6]["levels"]["page"], 1);
  EXPECT_TRUE(r.lines[7]["ignored"]) << "level 0 is on the other page";
  EXPECT_EQ(r.lines[9]["scene"], "PlayScene");
  // The scene change carries the pack (1), the level (0) and the scene it came from.
  EXPECT_EQ(r.lines[9]["changes"].back(), nlohmann::json::parse(R"(["PlayScene", 1, 0, "LevelScene"])"));
}

TEST(SessionTool, TheAdsOptionTakesAnOutcome) {
  EXPECT_EQ(Session("--json --ads video=maybe").code, 2);
}

TEST(SessionTool, ConvertsHintsThroughTheNoticeOnTheHub) {
  // The inventory has to reach the tool as ["hint",3]. In the source each quote is written \\\",
  // which C++ turns into \" and the shell into a plain quote.
  const auto r = Session(
      "--json --now \"2026-03-10 12:00:00\" --set int:TutoDone=1 --set string:wallet_inventory=[\\\"hint\\\",3] "
      "--nav \"tap GetBtn\"");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[1]["popup"], "NoticeCoinSystemPopup");
  EXPECT_EQ(r.lines[1]["coinPopup"], nullptr);
  // The three hints are exchanged for 60 coins and none are left over.
  EXPECT_EQ(r.lines[2]["wallet"]["coin"], 60);
  EXPECT_EQ(r.lines[2]["wallet"]["hint"], 0);
}

TEST(SessionTool, TapNameTouchesTheHubsOwnButtonBeforeAnOverlaysOfThatName) {
  // The coin overlay also holds a "btn_Shop" (to the store page); the hub's own opens the pop-up.
  const auto r = Session(
      "--json --now \"2026-03-10 12:00:00\" --set int:TutoDone=1 --set string:datasrewards=1,1,1,1,1,1,1 "
      "--nav \"tap Shop\"");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u);
  // Both buttons would accept the tap, so this alone does not tell them apart. The pop-up and the
  // page number below do: the overlay's button would have moved to the store, which is page 0.
  EXPECT_FALSE(r.lines[2]["ignored"]);
  EXPECT_EQ(r.lines[2]["popup"], "StorePopup");
  EXPECT_EQ(r.lines[2]["page"], 1) << "the hub stays on its main page";
}

TEST(SessionTool, TakesTheFreeCoinsFromTheStorePageAndTapsOffersById) {
  // A Saturday: both bundles are listed, the free coins are there once.
  const auto r = Session(
      "--json --now \"2026-03-14 12:00:00\" --set int:TutoDone=1 --set int:getDailyReward_2026/03/14=1 "
      "--ads video=complete --nav \"page 0; tap reward; tap GetBtn; wait 6; answer x; tap coin6160; page 1\"");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 9u);
  EXPECT_EQ(r.lines[1]["store"], nullptr) << "the main page is shown";
  const auto& store = r.lines[2]["store"];
  ASSERT_EQ(store.size(), 10u);
  // Whole offers are compared, and y as an exact number. Positions fall from 0.12 at the top to
  // -20.25 for the tenth offer, so a change in order or spacing shows up here.
  EXPECT_EQ(store[0], nlohmann::json::parse(R"({"id": "coinbeginner", "y": 0.12, "price": "$ 2.99", "available": false})"));
  EXPECT_EQ(store[1]["id"], "coinweekend");
  EXPECT_EQ(store[1]["y"], -3.45);
  EXPECT_EQ(store[9], nlohmann::json::parse(R"({"id": "reward", "y": -20.25, "price": "", "available": true})"));
  // The tap runs the video first, and the coin pop-up opens in the same step because --ads makes
  // the video complete. The text "store:5" holds the source and the amount.
  EXPECT_EQ(r.lines[3]["ads"], nlohmann::json::parse(R"([["ShowVideo", "StoreCoinButton"], ["BannerReload"], ["BannerReload"]])"));
  EXPECT_EQ(r.lines[3]["popups"], nlohmann::json::parse(R"([["OpenCoinPopup", "store:5"]])"));
  // The 5 coins are in the wallet once GetBtn was pressed and the 6 seconds have passed. The sync
  // pop-up that follows is closed by "answer x", or it would still be open for the next tap.
  EXPECT_EQ(r.lines[5]["wallet"]["coin"], 5);
  EXPECT_EQ(r.lines[5]["popup"], "DataSyncPopup") << "the store page's wallet sync";
  EXPECT_FALSE(r.lines[5]["store"][9]["available"]) << "once a day";
  EXPECT_FALSE(r.lines[7]["ignored"]) << "the last offer is scrolled into view";
  EXPECT_EQ(r.lines[7]["popup"], nullptr) << "no purchase service: nothing opens";
  EXPECT_EQ(r.lines[8]["store"], nullptr);
}

// The daily reward over runs on one store, days apart: taken from the hub, missed, doubled.
TEST(SessionTool, TakesMissesAndDoublesDailyRewardsFromTheHub) {
  const auto dir = std::filesystem::temp_directory_path() / ("session_daily_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The three runs share this store. Only the first one sets TutoDone; the later ones depend on
  // what was saved, including the start of the cycle.
  const std::string store = "--store " + (dir / "prefs.db").string();
  // Day 1 (the first run starts the cycle): the main page's second view opens the pop-up.
  auto r = Session("--json --now \"2026-03-10 12:00:00\" --set int:TutoDone=1 " + store +
                   " --ads video=none --nav \"page 0; page 1; tap getBtn; wait 5\"");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 6u);
  EXPECT_EQ(r.lines[1]["dailyReward"], nullptr);
  // A reference into r.lines. It must not be used after r is assigned the next run below, and the
  // same holds for day3.
  const auto& shown = r.lines[3]["dailyReward"];
  ASSERT_TRUE(shown.is_object()) << r.lines[3].dump();
  EXPECT_EQ(shown["icons"].size(), 7u);
  // Icon 0 stands for day 1, so "Today" moves one place along per calendar day and is found at
  // index 2 two days later.
  EXPECT_EQ(shown["icons"][0]["title"], "Today");
  EXPECT_TRUE(shown["get"]);
  EXPECT_FALSE(shown["video"]) << "no video";
  EXPECT_EQ(shown["getPos"], nlohmann::json::parse("[0,-4.5,-3]"));
  EXPECT_TRUE(r.lines[4]["dailyReward"]["running"]);
  EXPECT_EQ(r.lines[4]["wallet"]["coin"], 5) << "the coins come with the press";
  EXPECT_EQ(r.lines[5]["dailyReward"], nullptr) << "closed after the grant";
  // Day 3: day 2 was missed; the video doubles today's box.
  r = Session("--json --now \"2026-03-12 09:00:00\" " + store +
              " --ads video=complete --nav \"page 0; page 1; tap rewardBtn; wait 5\"");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 6u);
  const auto& day3 = r.lines[3]["dailyReward"];
  ASSERT_TRUE(day3.is_object()) << r.lines[3].dump();
  EXPECT_TRUE(day3["icons"][0]["check"]);
  // A missed day shows both the cross and the shadow, while the day that was taken shows the
  // check.
  EXPECT_TRUE(day3["icons"][1]["x"]);
  EXPECT_TRUE(day3["icons"][1]["shadow"]);
  EXPECT_EQ(day3["icons"][2]["title"], "Today");
  EXPECT_TRUE(day3["video"]);
  // 5 coins from day 1 plus a doubled box of 5 gives 15. Without the doubling it would be 10.
  EXPECT_EQ(r.lines[4]["wallet"]["coin"], 15);
  EXPECT_EQ(r.lines[5]["dailyReward"], nullptr);
  // Day 8: the cycle is over; nothing opens, and the back key closes an opened one.
  r = Session("--json --now \"2026-03-17 09:00:00\" " + store + " --nav \"page 0; page 1\"");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines.back()["dailyReward"], nullptr);
  // The saved 15 coins are unchanged, so the end of the cycle neither grants nor takes anything.
  EXPECT_EQ(r.lines.back()["wallet"]["coin"], 15);
  std::filesystem::remove_all(dir);
}

TEST(SessionTool, ShootsThePopUpAtTheGivenSize) {
  const auto png = std::filesystem::temp_directory_path() / ("session_shot_" + std::to_string(::getpid()) + ".png");
  auto r = Session("--json --now \"2026-03-10 12:00:00\" --set int:TutoDone=1 --size 540x960 --safe-top 40 "
                   "--nav \"page 0; page 1\" --screenshot " + png.string());
  ASSERT_EQ(r.code, 0) << r.err;
  const auto& shown = r.lines.back()["dailyReward"];
  ASSERT_TRUE(shown.is_object());
  // Converted to double first so that the comparison is between plain numbers. The inset of 40
  // must push the coin display below -1.5.
  EXPECT_LT(shown["coinUI"][1].get<double>(), -1.5) << "one lower under the top inset";
  ASSERT_TRUE(std::filesystem::exists(png));
  std::ifstream in(png, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  // A PNG file starts with one non-text byte followed by the letters PNG, so the check starts at
  // offset 1.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  std::filesystem::remove(png);
  // In turn: a width of zero, a size with no height, a negative inset, and an inset as tall as the
  // picture, which would leave no room below it.
  for (const char* bad : {"--size 0x5", "--size 100", "--safe-top -1", "--size 100x100 --safe-top 100"})
    EXPECT_EQ(Session(std::string("--json ") + bad).code, 2) << bad;
}

// By finger alone from a fresh store: swipes turn the category pages (none before the first or
// after the last, a short slow drag springs back) and the last pack of each category is reached,
// the premium list dragged by touches until its last pack shows.
TEST(SessionTool, SwipesAndDragsReachTheLastPackOfEachCategory) {
  const auto r = Session(
      "--json --now \"2026-03-10 12:00:00\" --set int:TutoDone=1 --set int:getDailyReward_2026/03/10=1 "
      "--nav \"tap Play; swipe right; tap pack 3; back; swipe left; tap pack 4; back; swipe left; tap pack 12; back; "
      "swipe left; tap pack 14; back; swipe left; drag 600 960 520 960 1; swipe right\"");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 18u);
  auto page = [&](size_t i) { return r.lines[i]["packs"]["page"]; };
  EXPECT_EQ(page(3), 0) << "nothing before the first page";
  EXPECT_EQ(r.lines[4]["popups"], nlohmann::json::parse(R"([["NoticePopup", "PackLock"]])"));
  EXPECT_EQ(page(6), 1);
  EXPECT_EQ(r.lines[7]["popups"], nlohmann::json::parse(R"([["NoticePopup", "PackLock"]])"));
  EXPECT_EQ(page(9), 2);
  EXPECT_EQ(r.lines[9]["packs"]["buttons"].size(), 8u);
  // Pack 12 answers with a lock pop-up of its own kind and its number, not the plain notice of the
  // other categories.
  EXPECT_EQ(r.lines[10]["popups"], nlohmann::json::parse(R"([["PackageLockPopup", 12, 1]])")) << "the list was dragged";
  EXPECT_EQ(page(12), 3);
  EXPECT_EQ(r.lines[13]["popups"], nlohmann::json::parse(R"([["NoticePopup", "PackLock"]])"));
  EXPECT_EQ(page(15), 3) << "nothing after the last page";
  EXPECT_EQ(page(16), 3) << "a short slow drag springs back";
  EXPECT_EQ(page(17), 2);
  for (size_t i = 2; i < r.lines.size(); ++i) EXPECT_FALSE(r.lines[i]["ignored"]) << i;
}

// The events page by its tab: a locked row's notice, a pipe slot taken through the coin gift and
// still taken after a restart; the Christmas Eve gift on its evening.
TEST(SessionTool, TakesAnEventSlotAndTheChristmasGiftByTouch) {
  const auto dir = std::filesystem::temp_directory_path() / ("session_events_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string store = "--store " + (dir / "prefs.db").string();
  // Install date and clock are the same day, which fixes what is open: the pipe event runs, and
  // the star event waits for the next day. The preset 25 pipes are enough for slot 0 but not for
  // slot 1.
  auto r = Session("--json --now \"2026-03-10 12:00:00\" --set int:TutoDone=1 --set int:getDailyReward_2026/03/10=1 "
                   "--set string:eventDateInstall=2026-03-10 --set int:pipe0collect=25 --set int:pipe0colorset=2 " +
                   store +
                   " --nav \"tap tab2; tap event star; tap btn_x; tap event pipe; tap slot 1; tap slot 0; tap GetBtn; "
                   "wait 8; tap btn_x\"");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 11u);
  const auto& page = r.lines[2];
  EXPECT_EQ(page["page"], 2);
  ASSERT_EQ(page["eventRows"].size(), 5u);
  EXPECT_EQ(page["eventRows"][2]["type"], "star");
  EXPECT_EQ(page["eventRows"][2]["background"], "btn_long_grey") << "star starts tomorrow";
  EXPECT_EQ(page["eventRows"][1]["icon"], "img_pipe_green");
  EXPECT_EQ(page["eventRows"][1]["progress"], "25/40");
  EXPECT_TRUE(page["eventRows"][1]["blink"]);
  EXPECT_EQ(page["eventPage"]["rows"][1], nlohmann::json::parse("[0,-1.98,-1]"));
  EXPECT_EQ(r.lines[3]["popups"],
            nlohmann::json::parse(R"([["UnlockEventPopup", "Collect Stars", "come tomorrow and check again."]])"));
  const auto& popup = r.lines[5]["eventPopup"];
  ASSERT_TRUE(popup.is_object()) << r.lines[5].dump();
  EXPECT_EQ(popup["title"], "Collect Green pipe!");
  // About noon on the 10th plus 2 days, 11 hours and 59 minutes leads to 23:59 on the 12th, so the
  // event ends with the third calendar day, counting the install day.
  EXPECT_EQ(popup["leftTime"], "2 days 11h 59m left");
  EXPECT_TRUE(popup["slots"][0]["available"]);
  EXPECT_TRUE(popup["slots"][0]["pulsing"]);
  EXPECT_EQ(popup["slots"][1]["sprite"], "img_giftbox_3");
  EXPECT_EQ(r.lines[6]["popup"], "EventPopup") << "slot 1 is not reached yet";
  EXPECT_EQ(r.lines[7]["popup"], "OpenCoinPopup");
  EXPECT_FALSE(r.lines[8]["collection"]["pipe"]["taken"][0]) << "taken when the gift closes";
  EXPECT_EQ(r.lines[9]["popup"], "EventPopup");
  EXPECT_EQ(r.lines[9]["eventPopup"]["slots"][0]["sprite"], "img_giftbox_1");
  EXPECT_TRUE(r.lines[9]["collection"]["pipe"]["taken"][0]);
  EXPECT_GT(r.lines[9]["wallet"]["coin"].get<int>(), 0);
  EXPECT_FALSE(r.lines[10]["eventRows"][1]["blink"]) << "the row is initialised again on the close";

  // No event settings are passed this time, so what is checked below must come from the store
  // written by the first run.
  r = Session("--json --now \"2026-03-11 09:00:00\" " + store + " --nav \"tap tab2\"");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.lines.back()["collection"]["pipe"]["taken"][0]) << "saved across a restart";
  EXPECT_EQ(r.lines.back()["collection"]["color"], 1);
  EXPECT_EQ(r.lines.back()["eventRows"][2]["background"], "btn_long_green") << "star is on from day 1";

  // The hub offers the gift when it is entered inside a window (here on the way back from the
  // packs, the clock moved on).
  // A store of its own whose daily rewards of those days are taken, so that no other pop-up
  // comes between.
  const std::string xstore = "--store " + (dir / "xmas.db").string();
  r = Session("--json --now \"2018-12-24 17:59:00\" --set int:TutoDone=1 --set int:getDailyReward_2018/12/24=1 "
              "--set int:getDailyReward_2018/12/25=1 " + xstore +
              " --nav \"clock 2018-12-24 20:00:00; tap Play; back; tap GetBtn; wait 6; wait 1; "
              "clock 2018-12-25 23:59:50; tap Play; back; clock 2018-12-26 00:00:05; tap GetBtn\"");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 13u);
  EXPECT_EQ(r.lines[2]["clock"], "2018-12-24 20:00:00");
  EXPECT_EQ(r.lines[3]["popup"], nullptr) << "no window at 17:59";
  const auto& gift = r.lines[4]["xmasPopup"];
  ASSERT_TRUE(gift.is_object()) << r.lines[4].dump();
  EXPECT_EQ(gift["title"], "Christmas eve gift!");
  EXPECT_EQ(gift["amount"], "2");
  EXPECT_EQ(r.lines[5]["xmas"], nlohmann::json::parse(R"({"eve": 1, "xmas": 0})"));
  // The press pays and marks the gift at once and disables the button, so a second press cannot
  // pay again while the pop-up waits to close.
  EXPECT_FALSE(r.lines[5]["xmasPopup"]["getEnabled"]);
  EXPECT_EQ(r.lines[5]["wallet"]["hint"], 2);
  EXPECT_EQ(r.lines[6]["xmasPopup"], nullptr) << "closed 5 s after the press";
  EXPECT_EQ(r.lines[6]["closed"][0][0], "XmasGiftPopup");
  // The Eve gift leaves the Christmas one offered; pressed once its window has closed, it still
  // pays 3 and marks the Christmas gift.
  EXPECT_EQ(r.lines[10]["xmasPopup"]["title"], "Christmas surprise!") << r.lines[10].dump();
  EXPECT_EQ(r.lines[10]["xmasPopup"]["amount"], "3");
  EXPECT_EQ(r.lines[12]["xmas"], nlohmann::json::parse(R"({"eve": 1, "xmas": 1})"));
  // 2 hints from the Eve gift plus 3 from the Christmas one. The pop-up opened at 23:59:50 and was
  // pressed at 00:00:05 the next day.
  EXPECT_EQ(r.lines[12]["wallet"]["hint"], 5);
  // The clock step needs a time as well as a date.
  EXPECT_EQ(Session("--json --nav \"clock 2018-12-24\"").code, 2);
  std::filesystem::remove_all(dir);
}

TEST(SessionTool, StartUpWaitsAtTheConsentWindowUntilItIsAnswered) {
  const auto waiting = Session("--json --country US", false);
  // Waiting for an answer ends with 1, not the 2 used for bad input, and still prints the start-up
  // line with "reached" set to false.
  EXPECT_EQ(waiting.code, 1);
  ASSERT_FALSE(waiting.lines.empty());
  EXPECT_EQ(waiting.lines[0]["reached"], false);

  // The script must match the window shown for the country: terms alone for US, terms and privacy
  // for KR, terms and ads for DE, with the start click last.
  struct Case {
    const char* country;
    const char* consent;
  } cases[] = {{"US", "toggle:tos click:start"}, {"KR", "toggle:tos toggle:privacy click:start"},
               {"DE", "toggle:tos toggle:ads click:start"}};
  for (const auto& c : cases) {
    // The consent script contains spaces, so it is put in single quotes to reach the tool as one
    // argument.
    const auto r = Session(std::string("--json --country ") + c.country + " --consent '" + c.consent + "'", false);
    ASSERT_EQ(r.code, 0) << c.country << ": " << r.err;
    EXPECT_EQ(r.lines[0]["reached"], true) << c.country;
  }
  // A well-formed click on a button that this country's window does not have is bad input, and the
  // message names the button looked for.
  const auto lacking = Session("--json --country US --consent 'click:save'", false);
  EXPECT_EQ(lacking.code, 2);
  EXPECT_NE(lacking.err.find("saveBtn"), std::string::npos) << lacking.err;
  EXPECT_EQ(Session("--json --consent 'jump'", false).code, 2);
}
