// pipepuzzle-tools promo: the strip's lines, the remote values, a tap on the rolling tile, a drag
// that drops a press, no strip without ads, the rolling tile across a restart, bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/tool_run.h"

namespace {

using nlohmann::json;
using testutil::RunTool;

class PromoToolTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = fixtures::FreshTestDir("promotool"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Script and store path are in single quotes for the shell, so a script may hold spaces but no
  // single quote. The store is the same file on each call within a test, so a second call starts
  // from what the first one saved.
  testutil::ToolResult Promo(const std::string& script, const std::string& options = "") {
    return RunTool("promo --tiles A,B,C,D,E --store '" + (dir / "p.db").string() + "' --script '" + script + "' " + options);
  }
  static std::vector<std::string> Texts(const json& list) { return list.get<std::vector<std::string>>(); }
  std::filesystem::path dir;
};

TEST_F(PromoToolTest, RowLinesWithTheirImpressions) {
  // The tool answers with one line per token, so lines[i] belongs to the i-th word of the script:
  // show, wait, hide, show.
  auto r = Promo("show:ClearPopup:lineup w0.1 hide show:ClearPopup:lineup");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 4u);
  // The order is checked on the raw text, because a parsed nlohmann object sorts its keys and has
  // lost it. Each key must be found no earlier than the one before it.
  size_t at = 0;
  for (const char* key : {"token", "t", "state", "zone", "mode", "order", "visible", "cur", "next", "camera", "remote",
                          "row", "reports", "stores", "skipOnce", "banner", "log"}) {
    const size_t next = r.text[0].find("\"" + std::string(key) + "\":");
    EXPECT_TRUE(next != std::string::npos && next >= at) << key << " in order";
    at = next;
  }
  const json& first = r.lines[0];
  EXPECT_EQ(first["state"], "SHOW");
  EXPECT_EQ(first["zone"], "ClearPopup");
  EXPECT_EQ(first["mode"], "LINEUP");
  EXPECT_EQ(first["camera"], true);
  EXPECT_EQ(Texts(first["visible"]), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(first["remote"], json::parse(R"({"valid": false, "count": 0, "order": []})"));
  EXPECT_EQ(first["row"]["sensitivity"], 5);
  EXPECT_TRUE(first["reports"].empty()) << "a tile is seen in the frame after";
  // Four tiles stand wholly on the screen; the fifth reaches past its edge.
  ASSERT_EQ(r.lines[1]["reports"].size(), 4u) << r.lines[1]["reports"];
  const json& report = r.lines[1]["reports"][0];
  EXPECT_EQ(report[0], "impression");
  // The report's parameters are a list of pairs rather than an object, so this comparison fixes
  // their order as well as their values.
  EXPECT_EQ(report[1], json::parse(R"([["appid", "com.ombrix.a"], ["af_siteid", "com.ombrix.go.vonderil"],
      ["af_ad", "A-promo"], ["pid", "ombrix"], ["af_cost_model", "CPI"], ["af_cost_currency", "USD"],
      ["af_cost_value", "0.0"], ["c", "ClearPopup"]])"));
  EXPECT_EQ(r.lines[2]["state"], "HIDE");
  EXPECT_EQ(r.lines[2]["camera"], false);
  // The second showing does not start at A again: the row is turned by two places, from A B C D E
  // to C D E A B.
  EXPECT_EQ(Texts(r.lines[3]["visible"]), (std::vector<std::string>{"C", "D", "E", "A", "B"}));
}

TEST_F(PromoToolTest, RemoteCountAndOrder) {
  // The second --remote is quoted because its value has spaces and a >, which the shell would take
  // as a redirection.
  auto r = Promo("w2 show:ClearPopup:lineup", "--remote cp_count=2 --remote 'cp_order=C -> A'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0]["remote"], json::parse(R"({"valid": true, "count": 2, "order": ["C", "A"]})"));
  // The remote order names just C and A; they go to the front and the other tiles follow in their
  // own order. The count of 2 then cuts the visible row to C and A.
  EXPECT_EQ(Texts(r.lines[0]["order"]), (std::vector<std::string>{"C", "A", "B", "D", "E"}));
  EXPECT_EQ(Texts(r.lines[1]["visible"]), (std::vector<std::string>{"C", "A"}));
  // A count is given here too, but with the fetch still pending it must not take effect: the
  // remote values stay invalid and the log says why.
  const auto fetch = Promo("w2", "--remote cp_count=2 --fetch pending");
  ASSERT_EQ(fetch.code, 0) << fetch.err;
  EXPECT_EQ(fetch.lines[0]["remote"]["valid"], false);
  EXPECT_NE(fetch.lines[0]["log"].dump().find("Latest Fetch call still pending."), std::string::npos);
}

TEST_F(PromoToolTest, TapOnTheRollingTileOpensItsStorePage) {
  auto r = Promo("show:MainScene:rolling tap:r w0.3", "--amazon");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(Texts(r.lines[0]["visible"]), std::vector<std::string>{"A"});
  EXPECT_EQ(r.lines[1]["reports"][0][0], "impression");
  // reports[0] is a name and its list of pairs, so [1][0] is the first pair. With --amazon the
  // tile is reported by its Amazon id, and the same id is what the store opens below.
  EXPECT_EQ(r.lines[1]["reports"][0][1][0], json::parse(R"(["appid", "amzn.a"])"));
  EXPECT_TRUE(r.lines[1]["stores"].empty()) << "not at the release";
  // The store page comes with the wait after the tap, not with the tap itself, so the script needs
  // its last token to see it.
  EXPECT_EQ(r.lines[2]["stores"], json::parse(R"(["amzn.a"])"));
  EXPECT_EQ(r.lines[2]["skipOnce"], true);
  ASSERT_EQ(r.lines[2]["reports"].size(), 1u);
  EXPECT_EQ(r.lines[2]["reports"][0][0], "click");
}

TEST_F(PromoToolTest, DraggingTheRowDropsThePress) {
  // The closing wait is longer than the 0.3 seconds after which the tap in the test above had
  // opened its page. Without it, the empty stores would not show that the press was dropped.
  auto r = Promo("show:ClearPopup:lineup press:1 scroll:-80 up w0.5");
  ASSERT_EQ(r.code, 0) << r.err;
  for (const auto& line : r.lines) EXPECT_TRUE(line["stores"].empty()) << line["token"];
  EXPECT_EQ(r.lines.back()["skipOnce"], false);
}

TEST_F(PromoToolTest, NoStripWithoutAdsAndTheRollingTileAcrossARestart) {
  // Stopped ads are a normal state, not an error: the tool exits with 0, and the request to show
  // leaves the strip hidden with a line in the log.
  auto off = Promo("show:MainScene:rolling", "--ads stopped");
  ASSERT_EQ(off.code, 0) << off.err;
  EXPECT_EQ(off.lines[0]["state"], "HIDE");
  EXPECT_NE(off.lines[0]["log"].dump().find("AdsFree users don't see CP"), std::string::npos);
  auto r = Promo("show:MainScene:rolling hide restart show:MainScene:rolling");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Texts(r.lines[0]["visible"]), std::vector<std::string>{"A"});
  EXPECT_EQ(Texts(r.lines[3]["visible"]), std::vector<std::string>{"B"});
  EXPECT_EQ(r.lines[3]["next"], 2);
}

TEST_F(PromoToolTest, BadInputExitsTwoNamingIt) {
  // The first four cases break a script token and the others an option. The error must contain the
  // named text, so that the user can see which part of a long command was refused.
  struct Case {
    const char *script, *options, *named;
  } cases[] = {{"tap:5", "", "tap:5"},
               {"show:MainScene:diagonal", "", "show:MainScene:diagonal"},
               {"scroll:left", "", "scroll:left"},
               {"clock:2026-13-01T00:00:00", "", "clock:2026-13-01T00:00:00"},
               {"hide", "--area 0,400", "--area"},
               {"hide", "--fetch maybe", "--fetch"},
               {"hide", "--aspect 9", "--aspect"},
               {"hide", "--remote =x", "--remote"}};
  for (const auto& c : cases) {
    auto r = Promo(c.script, c.options);
    EXPECT_EQ(r.code, 2) << c.script << " " << c.options;
    // No line may be printed for a refused command, not even for the valid hide that goes with the
    // bad options.
    EXPECT_TRUE(r.lines.empty());
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

}  // namespace
