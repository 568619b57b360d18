// pipepuzzle-tools consent run: the deletion pop-ups and the tester pad's lists, through engine
// input.
#include <gtest/gtest.h>

#include <string>

#include "tool_run.h"

namespace {

using nlohmann::json;
using testutil::RunTool;

testutil::ToolResult Consent(const std::string& args) { return RunTool("consent run " + args); }

// The output has a line for the start and one for each token, so r.lines[i] is the state after
// token i: eight tokens give nine lines.
TEST(ConsentDeletionTool, TheTypedWordConfirmsTheDeletion) {
  const auto r = Consent(
      "--script 'delete click:agree toggle:data toggle:subscribe click:agree type:de1lete type:DELETE click:agree'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 9u);
  const json& shown = r.lines[1];
  EXPECT_EQ(shown["shown"], json::array({"AccountDeletion/AccountDeletionConsent.portrait"}));
  EXPECT_EQ(shown["sprite"], 0);
  EXPECT_EQ(shown["toggles"], json({{"data", false}, {"subscribe", false}}));
  EXPECT_EQ(shown["locked"], true);
  EXPECT_EQ(r.lines[2]["shown"].size(), 1u) << "agree is dead without the acknowledgements";
  // The agree button's sprite changes once both boxes are ticked; a single tick is not looked at.
  EXPECT_EQ(r.lines[4]["sprite"], 1);
  const json& confirm = r.lines[5];
  // The confirmation opens on top, and the first pop-up stays beneath it.
  EXPECT_EQ(confirm["shown"], json::array({"AccountDeletion/AccountDeletionConsent.portrait", "AccountDeletion/AccountDeletionConfirm"}));
  EXPECT_EQ(confirm["word"], "DELETE");
  EXPECT_EQ(confirm["agree"], false);
  EXPECT_EQ(r.lines[6]["input"], "delete") << "the digit is dropped";
  EXPECT_EQ(r.lines[6]["agree"], false) << "another letter case";
  // Typing appends and no token clears the field, so this run cannot reach the right word any
  // more. A second run below does.
  EXPECT_EQ(r.lines[7]["input"], "deleteDELETE") << "typed on after the earlier text";
  const json& done = r.lines[8];
  EXPECT_EQ(done["answer"], nullptr) << "the input does not match: agree does nothing";
  EXPECT_EQ(done["completed"], json::array());
  // "DEL3ETE" loses its digit and becomes "DELETE", which matches the word in letter case too. Six
  // tokens give seven lines.
  const auto ok = Consent("--script 'delete toggle:data toggle:subscribe click:agree type:DEL3ETE click:agree'");
  ASSERT_EQ(ok.code, 0) << ok.err;
  ASSERT_EQ(ok.lines.size(), 7u);
  EXPECT_EQ(ok.lines[5]["input"], "DELETE");
  EXPECT_EQ(ok.lines[5]["agree"], true);
  EXPECT_EQ(ok.lines[6]["answer"], true);
  EXPECT_EQ(ok.lines[6]["completed"], json::array({"delete"}));
  // Agreeing closes both pop-ups at once and lifts the lock.
  EXPECT_EQ(ok.lines[6]["shown"], json::array());
  EXPECT_EQ(ok.lines[6]["locked"], false);
}

TEST(ConsentDeletionTool, ClosingAnswersNoAndTheTabsFollowTheRoots) {
  // Closes the first pop-up without agreeing, then begins the consent flow in the same run.
  const auto r = Consent("--script 'delete dlang:Japanese click:close begin'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 5u);
  bool deletionTab = false;
  // Tabs are told apart by key, since their number and order are not fixed here.
  for (const auto& t : r.lines[1]["tabs"]) deletionTab = deletionTab || t["key"] == "AccountDeletionCheatView";
  EXPECT_TRUE(deletionTab) << r.lines[1]["tabs"];
  bool japanese = false;
  for (const auto& t : r.lines[2]["texts"]) japanese = japanese || t["text"] == "続ける";
  EXPECT_TRUE(japanese) << r.lines[2]["texts"];
  const json& closed = r.lines[3];
  EXPECT_EQ(closed["answer"], false);
  // "completed" says that the deletion flow has ended, however it ended; the refusal itself is in
  // "answer".
  EXPECT_EQ(closed["completed"], json::array({"delete"}));
  EXPECT_EQ(closed["locked"], false);
  for (const auto& t : closed["tabs"]) EXPECT_NE(t["key"], "AccountDeletionCheatView") << "the tab left with its root";
}

// Switching windows replaces the one shown instead of stacking a second. Changing the language
// keeps the window and redraws its texts, so each of them must use the Japanese font.
TEST(ConsentDeletionTool, TheConsentTabSwitchesWindowsAndLanguages) {
  const auto r = Consent("--script 'begin window:1 lang:Japanese'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[1]["shown"], json::array({"ConsentWorld"}));
  EXPECT_EQ(r.lines[2]["shown"], json::array({"ConsentEU_Portrait"}));
  EXPECT_EQ(r.lines[3]["shown"], json::array({"ConsentEU_Portrait"}));
  for (const auto& t : r.lines[3]["texts"]) EXPECT_EQ(t["font"], "FontAssets/NotoSansJP-Regular SDF") << t;
}

TEST(ConsentDeletionTool, BadTokensAndMissingElementsExitWithTwo) {
  struct Case {
    const char* script;
    const char* named;
  };
  // The first two tokens are malformed or out of range by themselves. The others are well formed
  // but fail while running: the consent window has no input field, and the language is unknown.
  const Case cases[] = {
      {"window:5", "window:5"},
      {"type:", "type:"},
      {"begin type:abc", "inputField"},
      {"delete dlang:Klingon", "Klingon"},
  };
  for (const auto& c : cases) {
    const auto r = Consent(std::string("--script '") + c.script + "'");
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.script << ": " << r.err;
  }
}

}  // namespace
