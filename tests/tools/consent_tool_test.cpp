// pipepuzzle-tools consent run: the consent windows driven by engine input, a JSON line a token.
#include <gtest/gtest.h>

#include <string>

#include "tool_run.h"

namespace {

using nlohmann::json;
using testutil::RunTool;

testutil::ToolResult Consent(const std::string& args) { return RunTool("consent run " + args); }

TEST(ConsentTool, TheWorldWindowIsAgreedThroughItsCheckBoxAndStart) {
  const auto r = Consent("--script 'begin toggle:tos link:TOS nolink click:start'");
  ASSERT_EQ(r.code, 0) << r.err;
  // Five tokens and the leading start line make six. The assertion is fatal because the indexes up
  // to 5 below would otherwise read past the end.
  ASSERT_EQ(r.lines.size(), 6u);
  const json& start = r.lines[0];
  EXPECT_EQ(start["token"], "start");
  EXPECT_EQ(start["setting"]["companyDisplayName"], "Ombrix");
  EXPECT_EQ(start["filled"], true);
  const json& begin = r.lines[1];
  EXPECT_EQ(begin["shown"], json::array({"ConsentWorld"}));
  EXPECT_EQ(begin["created"], json::array({"ConsentWorld"}));
  EXPECT_EQ(begin["locked"], true);
  EXPECT_EQ(begin["sprite"], 0);
  EXPECT_EQ(begin["toggles"], json({{"tos", false}}));
  EXPECT_EQ(begin["scaler"], json::array({640, 1136}));
  // The loop checks nothing when no text is named world_tos. The flag starts false, so the check
  // after the loop also fails when that text is absent.
  bool linked = false;
  for (const auto& t : begin["texts"])
    if (t["name"] == "world_tos") {
      linked = t["linked"];
      EXPECT_NE(t["text"].get<std::string>().find("Ombrix"), std::string::npos);
      EXPECT_EQ(t["font"], "FontAssets/NotoSans-Regular SDF");
    }
  EXPECT_TRUE(linked);
  // The toggle token turns the sprite from 0 to 1. No window is created a second time, so the
  // created list covers this token alone.
  EXPECT_EQ(r.lines[2]["sprite"], 1);
  EXPECT_EQ(r.lines[2]["created"], json::array());
  EXPECT_EQ(r.lines[3]["urls"], json::array({"https://ombrix.example/terms"}));
  EXPECT_EQ(r.lines[4]["urls"], json::array()) << "beside the links nothing opens";
  const json& done = r.lines[5];
  // Pressing start ends the flow opened by begin: one callback, no window left on show and the
  // lock lifted. The terms are saved as agreed, while the advertising preference stays null
  // because this window has only the tos toggle.
  EXPECT_EQ(done["callbacks"], 1);
  EXPECT_EQ(done["completed"], json::array({"begin"}));
  EXPECT_EQ(done["shown"], json::array());
  EXPECT_EQ(done["locked"], false);
  EXPECT_EQ(done["prefs"]["TOS_Agreed"], "yes");
  EXPECT_EQ(done["prefs"]["Targeting_Ads_Agreed"], nullptr);
  EXPECT_EQ(done["consent"], json::array({json::array({"TOS_Agreed", true})}));
}

TEST(ConsentTool, CountryOrientationAndLanguageChooseTheForm) {
  const auto r = Consent("--country KR --orientation LandscapeLeft --language Korean "
                         "--set int:ZARNMODULE_LOCALIZATION_LANGUAGE=10 --script 'begin rotate:Portrait'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines[1]["shown"], json::array({"ConsentKR_Landscape"}));
  EXPECT_EQ(r.lines[1]["scaler"], json::array({1136, 640}));
  // The Korean form has three toggles where the world form has one, and all of them start off.
  EXPECT_EQ(r.lines[1]["toggles"], json({{"tos", false}, {"privacy", false}, {"ads", false}}));
  for (const auto& t : r.lines[1]["texts"]) EXPECT_EQ(t["font"], "FontAssets/OmbConsent_NotoSansKR-Regular SDF") << t;
  EXPECT_EQ(r.lines[1]["prefs"]["ZARNMODULE_LOCALIZATION_LANGUAGE"], 23) << "the Korean system language replaces the saved English";

  // The same with the tester pad on (a token of its lists turns on the developer-cheat bit).
  const auto pad = Consent("--country KR --orientation LandscapeLeft --language Korean "
                           "--set int:ZARNMODULE_LOCALIZATION_LANGUAGE=10 --script 'begin rotate:Portrait window:0'");
  ASSERT_EQ(pad.code, 0) << pad.err;
  // Starts at 1 to skip the start line. Every token after it must keep 23, so a later token that
  // put back the saved 10 would be caught and named.
  for (size_t i = 1; i < pad.lines.size(); ++i)
    EXPECT_EQ(pad.lines[i]["prefs"]["ZARNMODULE_LOCALIZATION_LANGUAGE"], 23) << pad.lines[i]["token"];
}

TEST(ConsentTool, TheTrackingPromptAsksAndReportsTheWorkersAnswer) {
  const auto r = Consent("--platform ios --ios-version 14.5 --script 'att answer:authorized'");
  ASSERT_EQ(r.code, 0) << r.err;
  // With no install version set, the system request goes out at once and no pre-prompt appears.
  // The lock holds until the answer token arrives.
  EXPECT_EQ(r.lines[1]["att"], json({{"requests", 1}, {"prePrompt", nullptr}}));
  EXPECT_EQ(r.lines[1]["locked"], true);
  EXPECT_EQ(r.lines[2]["completed"], json::array({"att"}));
  EXPECT_EQ(r.lines[2]["events"], json::array({json::array({"att_agree", json::array({"authorized"})})}));
  EXPECT_EQ(r.lines[2]["locked"], false);

  const auto updated = Consent("--platform ios --ios-version 16 --version 2.0.0 --set string:InstallVersion=1.0.0 "
                               "--orientation LandscapeRight --script 'att click:continue'");
  ASSERT_EQ(updated.code, 0) << updated.err;
  // The saved install version 1.0.0 differs from the running 2.0.0, and here a pre-prompt comes
  // first. The request count stays 0 until continue is clicked, then becomes 1 as the pre-prompt
  // goes away.
  EXPECT_EQ(updated.lines[1]["att"], json({{"requests", 0}, {"prePrompt", 1}}));
  EXPECT_EQ(updated.lines[2]["att"], json({{"requests", 1}, {"prePrompt", nullptr}}));

  // Without the ios platform option the att step completes on its own token and makes no request.
  const auto android = Consent("--script 'att'");
  EXPECT_EQ(android.lines[1]["completed"], json::array({"att"}));
  EXPECT_EQ(android.lines[1]["att"]["requests"], 0);
}

TEST(ConsentTool, BadInputExitsTwoNamingIt) {
  // The second field is a piece of text the error must contain. It need not be what was typed:
  // click:save is reported under the button name saveBtn.
  struct Case {
    const char* args;
    const char* named;
  } cases[] = {{"--script 'begin click:save'", "saveBtn"},
               {"--script 'toggle:nothing'", "toggle:nothing"},
               {"--script 'fly'", "fly"},
               {"--script 'wx'", "wx"},
               {"--orientation Sideways --script 'begin'", "--orientation"},
               {"--language Klingon --script 'begin'", "Klingon"},
               {"--script 'begin link:Nowhere'", "Nowhere"}};
  for (const auto& c : cases) {
    const auto r = Consent(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.args << ": " << r.err;
  }
}

}  // namespace
