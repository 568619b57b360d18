// pipepuzzle-tools season: the season module on a resources folder's asset, a line per token
// (the themed objects, backups, sounds, countdown, queued pop-ups, the developer list, offers),
// template copies, a restart on the store, and bad input refused before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/fixtures/temp_files.h"
#include "tests/tools/tool_run.h"

namespace {

using nlohmann::json;
using testutil::RunTool;

// The Christmas season runs over the end of the year, from 1220 to 0105, so its end is a smaller
// number than its start. The inner dates are narrower: the pack's runs from 1224 to 1226 and the
// notice's from 1220 to 1231. Empty has neither Info nor objects and serves as a season with
// nothing to show.
constexpr const char* kAsset = R"({"CommonBGMName": "main_BGM", "collections": [{"name": "xmas", "sprites": ["tree"]}],
  "events": [{"name": "Christmas", "GUID": "x", "StartTime": "1220", "EndTime": "0105",
    "Info": {"EventName": "Xmas", "NormalIAPList": [{"ItemName": "pack", "ShouldShowPopup": true, "HasPeriod": true,
               "StartDate": "1224", "EndDate": "1226"}],
             "StepIAPList": [{"ItemName": "s0"}, {"ItemName": "s1"}], "IsStepIAPLinear": true,
             "SaleIAPList": [{"BeforeIAPKey": "coins", "AfterIAPKey": "coins_xmas"}],
             "EvPopupNameList": ["XmasNotice"], "EvPopupDateList": ["1220/1231"], "EvPopupCallTypeList": [1]},
    "Sounds": [{"OriginSound": "main_BGM", "NewSound": "xmas_BGM"}],
    "SceneObjects": [
      {"Path": "hub/deco", "Info": {"TypeEnum": 0, "ActiveSelf": false}},
      {"Path": "hub/btn", "Info": {"TypeEnum": 1, "SpritePath": "xmas/tree", "SizeList": [[2, 2, 1]], "OffsetList": [[0, 1, 0]]}},
      {"Path": "hub/title", "ShouldIgnoreToggle": 1, "Info": {"TypeEnum": 5, "Content": "Noel", "MaxChars": 4, "FontSize": 2}}]},
   {"name": "Empty", "GUID": "e", "StartTime": "0601", "EndTime": "0630"}]})";

// The entry is tied to its season by EventGUID, here the x of Christmas, and its path is relative
// to the template, so it applies to each copy made of it.
constexpr const char* kTemplate = R"({"name": "tile", "children": ["frame/icon"], "ActivationTypeList": [0],
  "Hierarchy": [{"EventGUID": "x", "Path": "frame/icon", "Info": {"TypeEnum": 0, "Scale": [3, 3, 1]}}]})";

class SeasonToolTest : public ::testing::Test {
 protected:
  // The asset must lie at SeasonEvent/Manager.json below the folder passed as --resources.
  void SetUp() override {
    dir = fixtures::FreshTestDir("seasontool");
    std::filesystem::create_directories(dir / "res" / "SeasonEvent");
    std::ofstream(dir / "res" / "SeasonEvent" / "Manager.json") << kAsset;
    std::ofstream(dir / "tile.json") << kTemplate;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The time given as now is where the tool's clock starts, so results do not depend on the day
  // the tests run. The script stands in single quotes and may hold several tokens, each answered
  // by one line.
  testutil::ToolResult Season(const std::string& now, const std::string& script, const std::string& options = "") {
    return RunTool("season --resources '" + (dir / "res").string() + "' --store '" + (dir / "p.db").string() +
                   "' --template '" + (dir / "tile.json").string() + "' --now '" + now + "' --script '" + script + "' " +
                   options);
  }
  std::filesystem::path dir;
};

TEST_F(SeasonToolTest, ApplyingThemesTheObjectsAndRevertingRestoresThem) {
  auto r = Season("2026-12-24 10:00:00", "init apply copy:tile revert:reset");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 4u);
  size_t at = 0;
  for (const char* key : {"token", "clock", "current", "applying", "toggle", "prefs", "objects", "backups", "sounds",
                          "countdown", "ended", "queued", "cheat", "offers", "log"}) {
    // Searched in the raw text, since the parsed object no longer has the order in which the keys
    // were written.
    const size_t next = r.text[0].find("\"" + std::string(key) + "\":");
    EXPECT_TRUE(next != std::string::npos && next >= at) << key << " in order";
    at = next;
  }
  const json& init = r.lines[0];
  EXPECT_EQ(init["current"], "Christmas");
  EXPECT_EQ(init["applying"], false);
  EXPECT_EQ(init["objects"]["hub/btn"],
            json::parse(R"({"active": true, "scale": [1.0, 1.0, 1.0], "position": [0.0, 0.0, 0.0], "sprite": "base/orig",
                            "spriteScale": [1.0, 1.0, 1.0], "text": "orig", "maxChars": 8, "textScale": 1.0, "texture": "orig"})"));
  // The first row turns the season off, and the others carry the season's index in the asset. The
  // label is Info's EventName, so Empty, which has none, is shown as No Named.
  EXPECT_EQ(init["cheat"], json::parse(R"([["none", "No Event"], ["0", "Xmas"], ["1", "No Named"]])"));
  // The pack is offered because 24 December is the first day of its period. The two steps stand
  // between empty entries at both ends.
  EXPECT_EQ(init["offers"], json::parse(R"({"popup": "pack", "canUse": true, "steps": ["", "s0", "s1", ""],
                                            "stepLeft": false, "sales": {"coins": "coins_xmas"}})"));
  const json& apply = r.lines[1];
  EXPECT_EQ(apply["applying"], true);
  EXPECT_EQ(apply["prefs"]["Season Event"], "Xmas");
  // One backup for each of the three scene objects.
  EXPECT_EQ(apply["backups"], 3);
  EXPECT_EQ(apply["objects"]["hub/deco"]["active"], false);
  EXPECT_EQ(apply["objects"]["hub/btn"]["sprite"], "xmas/tree");
  EXPECT_EQ(apply["objects"]["hub/btn"]["spriteScale"], json::parse("[2.0, 2.0, 1.0]"));
  EXPECT_EQ(apply["objects"]["hub/btn"]["position"], json::parse("[0.0, 1.0, 0.0]"));
  EXPECT_EQ(apply["objects"]["hub/title"]["text"], "Noel");
  EXPECT_EQ(apply["objects"]["hub/title"]["maxChars"], 4);
  EXPECT_EQ(apply["objects"]["hub/title"]["textScale"], 2.0);
  const json& copy = r.lines[2];
  EXPECT_EQ(copy["backups"], 4) << "the copy's part is backed up too";
  // A copy made while the season is applied is themed at once: its path is the clone's name
  // followed by the template's own path, and its scale goes from 1 to 3.
  EXPECT_EQ(copy["objects"]["Templates/tile(Clone)/frame/icon"]["scale"], json::parse("[3.0, 3.0, 1.0]"));
  const json& revert = r.lines[3];
  EXPECT_EQ(revert["current"], nullptr);
  EXPECT_EQ(revert["prefs"]["Season Event"], nullptr);
  // The objects are compared with their whole state on the first line, so a field that was changed
  // but not restored would show.
  EXPECT_EQ(revert["objects"]["hub/btn"], init["objects"]["hub/btn"]);
  EXPECT_EQ(revert["objects"]["hub/title"], init["objects"]["hub/title"]);
  // The copy stays after the revert and gets back its original scale.
  EXPECT_EQ(revert["objects"]["Templates/tile(Clone)/frame/icon"]["scale"], json::parse("[1.0, 1.0, 1.0]"));
}

TEST_F(SeasonToolTest, TheSwitchCheatRowsAndClips) {
  auto r = Season("2026-12-24 10:00:00", "init bgm:main_BGM apply bgm:main_BGM toggle:off play:main_BGM cheat:x cheat:none cheat:0");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 9u);
  EXPECT_EQ(r.lines[1]["sounds"], json::parse(R"([["PlayBGM", "main_BGM"]])")) << "names filled when applied";
  EXPECT_EQ(r.lines[3]["sounds"], json::parse(R"([["PlayBGM", "xmas_BGM"]])"));
  const json& off = r.lines[4];
  EXPECT_EQ(off["toggle"], false);
  EXPECT_EQ(off["prefs"]["SHOULD_IGNORE_EVENT"], 1);
  // The title has ShouldIgnoreToggle set, so it keeps its theme and its backup; the button and the
  // decoration go back to their originals.
  EXPECT_EQ(off["backups"], 1) << "only the mandatory title";
  EXPECT_EQ(off["objects"]["hub/btn"]["sprite"], "base/orig");
  EXPECT_EQ(off["objects"]["hub/title"]["text"], "Noel");
  // Switching off while the season's music plays stops it and starts the original track again.
  EXPECT_EQ(off["sounds"], json::parse(R"([["StopBGMAll", ""], ["PlayBGM", "main_BGM"]])"));
  EXPECT_EQ(r.lines[5]["sounds"], json::parse(R"([["Play", "main_BGM"]])")) << "switch off: no substitution";
  EXPECT_EQ(r.lines[6]["current"], "Christmas") << "a row that is no season does nothing";
  EXPECT_EQ(r.lines[7]["current"], nullptr);
  EXPECT_EQ(r.lines[7]["objects"]["hub/title"]["text"], "orig");
  EXPECT_EQ(r.lines[8]["current"], "Christmas");
  EXPECT_EQ(r.lines[8]["objects"]["hub/title"]["text"], "Noel");
  // Choosing the season again themes the mandatory title, but the switch is still off, so the
  // music is the original main_BGM and not the season's.
  EXPECT_EQ(r.lines[8]["sounds"], json::parse(R"([["StopBGMAll", ""], ["PlayBGM", "main_BGM"]])"));
}

TEST_F(SeasonToolTest, CountdownPopupsAndARestart) {
  // Starts two seconds before midnight at the end of the season's last day. The countdown shows 1
  // at 23:59:58, and the wait of 1.5 seconds takes it to 0 and reports the end; the next wait must
  // not report it again.
  auto r = Season("2027-01-05 23:59:58", "init countdown w1.5 w1 popups clock:2026-12-24T10:00:00 popups w1 popups "
                                         "clock:2026-12-25T10:00:00 restart init popups");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 13u);
  EXPECT_EQ(r.lines[0]["countdown"], nullptr);
  EXPECT_EQ(r.lines[1]["countdown"], "00:00:01");
  EXPECT_EQ(r.lines[2]["countdown"], "00:00:00");
  EXPECT_EQ(r.lines[2]["ended"], 1);
  EXPECT_EQ(r.lines[3]["ended"], 0) << "once";
  // 5 January still belongs to the season but lies after the notice's own last day, 1231.
  EXPECT_EQ(r.lines[4]["queued"], json::array()) << "out of the pop-up's dates";
  EXPECT_EQ(r.lines[6]["queued"], json::parse(R"(["XmasNotice"])"));
  EXPECT_EQ(r.lines[8]["queued"], json::array()) << "once a day";
  EXPECT_EQ(r.lines[10]["clock"], "2026-12-25 10:00:00");
  // The last showing was on 24 December, so on the 25th the notice is due again.
  EXPECT_EQ(r.lines[12]["queued"], json::parse(R"(["XmasNotice"])")) << "the stored time survives the restart";
}

TEST_F(SeasonToolTest, BadInputIsRefusedBeforeAnythingRuns) {
  // The first script opens with a valid init. That no line is printed for it either shows that the
  // whole script is checked before its first token runs.
  for (const char* script : {"init jump", "copy:nope", "clock:2026-13-01T00:00:00", "w-1", "toggle:maybe"}) {
    auto r = Season("2026-12-24 10:00:00", script);
    EXPECT_EQ(r.code, 2) << script;
    EXPECT_TRUE(r.lines.empty()) << script;
    EXPECT_NE(r.err.find("season:"), std::string::npos) << r.err;
  }
  // Replaces the template of SetUp with one whose Hierarchy is a number instead of a list. The
  // temporary stream is closed at the end of the statement, so the tool reads a complete file.
  std::ofstream(dir / "tile.json") << R"({"name": "tile", "Hierarchy": 3})";
  auto r = Season("2026-12-24 10:00:00", "init");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("Hierarchy"), std::string::npos) << r.err;
  // This covers the scripts refused above as well, since they were given the same store path.
  EXPECT_FALSE(std::filesystem::exists(dir / "p.db")) << "nothing ran";
}

}  // namespace
