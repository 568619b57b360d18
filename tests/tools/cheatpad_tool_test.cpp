// pipepuzzle-tools cheatpad: the tester overlay after the game's start-up, token by token.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/fixtures/temp_files.h"
#include "tests/tools/tool_run.h"

namespace {

using nlohmann::json;
using testutil::RunTool;

// With this user level preset, the start-up makes the overlay. The test without it sends the same
// number by a userlv token instead.
const char* kCheatFlag = "--set int:Profile.userLv=134217728";

// Gives the first line with the token, so a token used twice in a script can be read just at its
// first use; waits that are checked therefore have different lengths. No match gives null.
json ByToken(const testutil::ToolResult& r, const std::string& token) {
  for (auto& l : r.lines)
    if (l.value("token", "") == token) return l;
  return nullptr;
}

// The titles keep the tabs' order, so comparing the lists checks order as well as content.
std::vector<std::string> Titles(const json& line) {
  std::vector<std::string> out;
  for (auto& t : line["tabs"]) out.push_back(t["title"]);
  return out;
}

// A log entry is a pair of type and text. The type must be equal, while the text need only contain
// the wanted part.
bool Logged(const json& line, const std::string& type, const std::string& text) {
  for (auto& e : line["log"])
    if (e[0] == type && e[1].get<std::string>().find(text) != std::string::npos) return true;
  return false;
}

TEST(CheatpadTool, BadOptionsAndTokensExitTwoBeforeStartUp) {
  // The escaped quotes are for the shell, which then passes a script of several tokens as one
  // argument.
  for (const char* args : {"--script \"open nope\" --json", "--script \"fingers:x\" --json", "--script open",
                           "--json", "--script open --json --bogus", "--script open --json --set int:k=x"}) {
    const auto r = RunTool(std::string("cheatpad ") + args);
    EXPECT_EQ(r.code, 2) << args;
    // Not even the "start" line is printed, so the whole script and all options are checked before
    // the first token runs.
    EXPECT_TRUE(r.lines.empty()) << args;
    EXPECT_NE(r.err.find("cheatpad: "), std::string::npos) << args;
  }
  EXPECT_NE(RunTool("cheatpad --script \"open nope\" --json").err.find("'nope'"), std::string::npos);
}

// One process runs the whole script, so later tokens work on what earlier ones left. The checks
// below follow the script's order.
TEST(CheatpadTool, HoldsTabsButtonsAndSlidersOnAStoreWithTheCheatFlag) {
  const auto dir = fixtures::FreshTestDir("cheatpad-tool");
  const std::string store = " --store '" + (dir / "prefs.db").string() + "' ";
  const auto r = RunTool(std::string("cheatpad") + store + kCheatFlag +
                         " --script \"rmb:down w0.4 w0.2 rmb:up close add:Mine:m open remove register:Obj:A,B tab:0 "
                         "click:B slider:1.25 islider:3 save enter:1:0 remove:m\" --json");
  ASSERT_EQ(r.code, 0) << r.err;
  // The state before the first token: the overlay exists but is closed.
  const json start = ByToken(r, "start");
  EXPECT_TRUE(start["overlay"]);
  EXPECT_EQ(start["created"], 1);
  EXPECT_FALSE(start["open"]);
  EXPECT_TRUE(start["panel"]);
  EXPECT_TRUE(Logged(start, "Log", "<color=cyan>CreateCheatPadManager</color>"));
  EXPECT_TRUE(start["handlers"]["solver"]);
  EXPECT_EQ(start["handlers"]["solverHeader"].size(), 12u);
  EXPECT_EQ(start["handlers"]["playRecordHeader"].size(), 7u);

  // The held time adds up over the waits: 0.4 s is too short, and 0.4 + 0.2 = 0.6 s opens the pad.
  EXPECT_FALSE(ByToken(r, "w0.4")["open"]) << "0.4 s of the right button";
  EXPECT_TRUE(ByToken(r, "w0.2")["open"]);
  EXPECT_EQ(Titles(ByToken(r, "w0.2")), (std::vector<std::string>{"Cheat", "Solver", "PlayRecord"}));
  EXPECT_FALSE(ByToken(r, "close")["open"]);
  // "Mine" was added while the pad was closed and comes after the three built-in tabs.
  EXPECT_EQ(Titles(ByToken(r, "open")), (std::vector<std::string>{"Cheat", "Solver", "PlayRecord", "Mine"}))
      << "opened again: nothing added";
  EXPECT_EQ(ByToken(r, "open")["tabs"][3]["key"], "m");
  // Without a key, remove takes away the built-in tabs and leaves the one added by the script.
  EXPECT_EQ(Titles(ByToken(r, "remove")), (std::vector<std::string>{"Mine"}));

  // After the removal index 0 is "Mine", the last tab left. Its buttons are the two names
  // registered just before.
  const json tab = ByToken(r, "tab:0");
  EXPECT_TRUE(tab["tabs"][0]["on"]);
  EXPECT_TRUE(tab["tabs"][0]["shown"]);
  EXPECT_EQ(tab["buttons"], json::array({"A", "B"}));
  EXPECT_TRUE(Logged(ByToken(r, "register:Obj:A,B"), "Log", "attribute: B"));
  // A click is recorded as the registered object's name and the button's.
  EXPECT_EQ(ByToken(r, "click:B")["calls"], json::array({"Obj.B"}));
  // One decimal is shown, and the tie at 1.25 goes down to 1.2, not up to 1.3.
  EXPECT_EQ(ByToken(r, "slider:1.25")["slider"]["text"], "x1.2");
  EXPECT_EQ(ByToken(r, "islider:3")["islider"]["text"], "x3");

  const json entered = ByToken(r, "enter:1:0");
  EXPECT_EQ(entered["scene"], "PlayScene");
  // Equal ids show that the same overlay was kept, not a new one made with the same tabs.
  EXPECT_EQ(entered["overlayId"], start["overlayId"]) << "the overlay survives the scene change";
  EXPECT_EQ(Titles(entered), (std::vector<std::string>{"Mine"}));
  EXPECT_TRUE(ByToken(r, "remove:m")["tabs"].empty());

  // A second run on the same store reads the saved sliders back.
  const auto again = RunTool(std::string("cheatpad") + store + "--script \"w0\" --json");
  ASSERT_EQ(again.code, 0) << again.err;
  // This run moves no slider, so the texts can come just from the store, where the first run put
  // them with its save token.
  EXPECT_EQ(ByToken(again, "start")["slider"]["text"], "x1.2");
  EXPECT_EQ(ByToken(again, "start")["islider"]["text"], "x3");
  // Removed at the very end because the second run needs the first one's store.
  std::filesystem::remove_all(dir);
}

// The three-finger hold is tried twice: first with no overlay, then after a user-level change has
// made one. The fingers are lifted in between, so the second hold starts from zero.
TEST(CheatpadTool, WithoutTheFlagNoOverlayAndThePanelIsHidden) {
  const auto r = RunTool("cheatpad --script \"fingers:3 w0.6 open userlv:134217728 fingers:0 w0.1 fingers:3 w0.7 "
                         "levelgo:2 lang\" --json");
  ASSERT_EQ(r.code, 0) << r.err;
  const json start = ByToken(r, "start");
  EXPECT_FALSE(start["overlay"]);
  EXPECT_TRUE(start["overlayId"].is_null());
  EXPECT_FALSE(start["panel"]);
  EXPECT_TRUE(start["handlers"]["solver"]) << "the adapters are handed over whatever the flag";
  // Opening without an overlay logs a warning and the script goes on.
  EXPECT_TRUE(Logged(ByToken(r, "open"), "Warning", "CheatPadObject is null"));
  EXPECT_TRUE(ByToken(r, "userlv:134217728")["overlay"]) << "a user-level change with the flag makes it";
  // The new overlay starts closed, although three fingers are still down and an open was asked for
  // before it existed.
  EXPECT_FALSE(ByToken(r, "userlv:134217728")["open"]);
  EXPECT_FALSE(ByToken(r, "w0.6")["open"]);
  EXPECT_TRUE(ByToken(r, "w0.7")["open"]) << "three fingers held anew";
  EXPECT_EQ(ByToken(r, "levelgo:2")["levelGo"], 1);
  EXPECT_EQ(ByToken(r, "lang")["language"], "Japanese");
}

}  // namespace

namespace {

// The "Solver" tab composes the sheet name, runs a level of the shipped pack and stops; the
// "PlayRecord" tab starts and stops a record and locks its name meanwhile. Controls of a hidden
// tab take nothing.
TEST(CheatpadTool, TheSolverAndRecordTabsRunAndRecord) {
  const auto dir = fixtures::FreshTestDir("cheatpad-solver");
  const std::string store = " --store '" + (dir / "prefs.db").string() + "' ";
  // The fixed --now makes the dated names predictable: 20261218 in the solver's sheet name and
  // 2026-12-18 in the record's.
  const auto r = RunTool(std::string("cheatpad") + store + kCheatFlag +
                         " --now \"2026-12-18 10:00:00\" --script \"open solver:label=hidden tab:1 solver:label=night "
                         "solver:operator=kim solver:levels=0 solver:playcount=1 solver:solve w3 solver:levels=5 "
                         "solver:stop tab:2 record:name=mine record:start record:name=other record:stop\" --json");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ByToken(r, "start")["solver"], nullptr) << "no tab before the first opening";
  // The name is the date, a number after #, the label after & and the operator after @. Both texts
  // are still empty here, so "hidden" was not taken.
  EXPECT_EQ(ByToken(r, "solver:label=hidden")["solver"]["sheetName"], "20261218#1&@") << "the tab is hidden";
  const json shown = ByToken(r, "tab:1")["solver"];
  EXPECT_EQ(shown["levels"], "1-2") << "filled from pack 0's level count";
  EXPECT_EQ(shown["job"], 1);
  EXPECT_TRUE(shown["solve"]);
  EXPECT_FALSE(shown["stop"]);
  // The label came from the token before and the operator from this one, so the name is composed
  // anew from both fields.
  EXPECT_EQ(ByToken(r, "solver:operator=kim")["solver"]["sheetName"], "20261218#1&night@kim");
  // Starting raises the job number from 1 to 2 and swaps the two buttons: solve is blocked and
  // stop is free.
  const json solving = ByToken(r, "solver:solve")["solver"];
  EXPECT_TRUE(solving["active"]);
  EXPECT_EQ(solving["job"], 2);
  EXPECT_FALSE(solving["solve"]);
  EXPECT_TRUE(solving["stop"]);
  EXPECT_EQ(ByToken(r, "w3")["scene"], "PlayScene") << "the scene change has ended: its lock is off";
  // The script set the levels to 0 before the start, and that value has to stay.
  EXPECT_EQ(ByToken(r, "solver:levels=5")["solver"]["levels"], "0") << "locked during the run";
  // Stopping frees the solve button again.
  const json stopped = ByToken(r, "solver:stop")["solver"];
  EXPECT_FALSE(stopped["active"]);
  EXPECT_TRUE(stopped["solve"]);

  const json record = ByToken(r, "tab:2")["record"];
  // The name offered before any is typed; the script then replaces it with "mine".
  EXPECT_EQ(record["sheetName"], "pipepuzzle:2026-12-18");
  EXPECT_TRUE(record["editable"]);
  // The whole object is compared, so active and editable have to change together. Stopping turns
  // both back and keeps the name.
  EXPECT_EQ(ByToken(r, "record:start")["record"], (json{{"sheetName", "mine"}, {"active", true}, {"editable", false}}));
  EXPECT_EQ(ByToken(r, "record:name=other")["record"]["sheetName"], "mine");
  EXPECT_EQ(ByToken(r, "record:stop")["record"], (json{{"sheetName", "mine"}, {"active", false}, {"editable", true}}));
  std::filesystem::remove_all(dir);
}

TEST(CheatpadTool, SolverAndRecordTokensAreChecked) {
  // Unknown actions, an unknown field, and a known field without its "=" part.
  for (const char* script : {"solver:go", "solver:speed=3", "record:begin", "record:name"}) {
    const auto r = RunTool(std::string("cheatpad --script \"") + script + "\" --json");
    EXPECT_EQ(r.code, 2) << script;
  }
}

}  // namespace
