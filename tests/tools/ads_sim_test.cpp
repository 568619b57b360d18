// pipepuzzle-tools ads sim against a loopback eCPM cap service: an interstitial, a rewarded video
// and a capped revenue report; bad scripts exit 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/fixtures/loopback_server.h"

namespace {

using json = nlohmann::ordered_json;

// Each test gets its own input files and a running cap service, then drives the real tool as a
// child process and reads its output as one JSON object per line.
class AdsSimTest : public ::testing::Test {
 protected:
  testutil::LoopbackServer cap;
  // The process id keeps test processes that run at the same time out of each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("adssim_" + std::to_string(::getpid()));
  AdsSimTest() {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "zarnmodule.configuration") << R"({"ombrix_request_key": "0123456789abcdef"})";
    std::ofstream(dir / "adconfig") << R"({"order": [
      {"adNetwork": "admob", "adType": "INTERSTITIAL", "placementID": [], "primaryKey": "i"},
      {"adNetwork": "admob", "adType": "VIDEO", "placementID": [], "primaryKey": "v"}], "networks": [], "mediation": "admob"})";
    std::ofstream(dir / "zones") << R"([{"Name": "ClearPopup", "When": "IN", "Interval": 60}])";
    cap.server.Get("/api/v1/ecpm_cap", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("1500", "text/plain");
    });
    cap.Start();
  }
  ~AdsSimTest() override { std::filesystem::remove_all(dir); }

  std::vector<json> Sim(const std::string& script, int* code = nullptr) {
    // The shell parses this line. Double quotes keep the spaces and semicolons of a script in one
    // argument, so a script must not contain a double quote itself. Standard error is dropped,
    // leaving only JSON to parse.
    const std::string cmd = std::string(PP_TOOLS_BIN) + " ads sim --resources '" + dir.string() + "' --config '" +
                            (dir / "adconfig").string() + "' --zones '" + (dir / "zones").string() +
                            "' --ecpm-host " + cap.Url() + " --script \"" + script + "\" 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    // A tool that was ended by a signal has no exit code and yields -1, which no test takes for
    // success or for a refusal.
    if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::vector<json> lines;
    std::istringstream in(out);
    // Every output line must be JSON, as parse throws on anything else.
    for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
    return lines;
  }
  // Returns the first match as a pointer into the given vector, so the vector must outlive it;
  // null when no line matches.
  static const json* Find(const std::vector<json>& lines, const std::string& key, const std::string& value) {
    for (const auto& l : lines)
      if (l.contains(key) && l[key] == value) return &l;
    return nullptr;
  }
};

TEST_F(AdsSimTest, APaidEventWithoutAResponseIdReportsTheImpressionAsUnknown) {
  // The second id brings its own leading space because it is joined straight onto "USD" as one
  // more word of the paid command.
  for (const auto& [id, want] : {std::pair<std::string, std::string>{"", "unknown"}, {" resp-7", "resp-7"}}) {
    const auto lines = Sim("run 273; video ClearCoinPopup; reward; paid video 2500000 Estimated USD" + id + "; close");
    std::string all;
    for (const auto& l : lines) all += l.dump();
    const size_t at = all.find("ad_imp_id");
    ASSERT_NE(at, std::string::npos) << all.substr(0, 2000);
    // The window is short on purpose: the key takes 9 of the 20 extra characters, the rest leaves
    // room for quotes and a colon, so the id must directly follow its key.
    EXPECT_NE(all.substr(at, 20 + want.size()).find(want), std::string::npos) << all.substr(at, 40);
  }
}

TEST_F(AdsSimTest, InterstitialVideoAndCappedRevenue) {
  const auto lines = Sim(
      "run 273; at 2 show ClearPopup in; at 4 impression; close; check ClearPopup in; video ClearCoinPopup; "
      "reward; paid video 2500000 PublisherProvided USD; close; state");
  ASSERT_FALSE(lines.empty());
  const json* shown = Find(lines, "callback", "show ClearPopup in");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ((*shown)["result"], "CLICKED");
  // The zone's interval is 60 seconds and the ad was shown only moments before, so the same zone
  // is refused.
  EXPECT_EQ((*Find(lines, "cmd", "check ClearPopup in"))["result"], false) << "the interval restarted";
  EXPECT_EQ((*Find(lines, "callback", "video ClearCoinPopup"))["result"], "COMPLETE_SHOW");
  const json* report = nullptr;
  // Without a break, the last line that has a connector wins.
  for (const auto& l : lines)
    if (l.contains("connector")) report = &l;
  ASSERT_NE(report, nullptr);
  // The ad paid 2500000 micros, or 2.5 USD. The cap of 1500 is per thousand impressions, so 1.5
  // for one, and the smaller amount is reported.
  EXPECT_DOUBLE_EQ((*report)["connector"]["revenue"].get<double>(), 1.5);
  const json& end = lines.back();
  ASSERT_TRUE(end.contains("end"));
  // One impression from the interstitial and one from the rewarded video.
  EXPECT_EQ(end["state"]["impressionCount"], 2);
  EXPECT_EQ(end["state"]["aeo"]["AEO_INADS"], 1);
  EXPECT_EQ(end["state"]["aeo"]["AEO_RVADS"], 1);
  EXPECT_EQ(end["state"]["userProperties"]["iaa_reward_imp"], "1");
  EXPECT_EQ(end["state"]["locked"], false);
}

TEST_F(AdsSimTest, BadScriptsExitTwo) {
  // In turn: an unknown command, times that run backwards from 5 to 3, an unknown ad type, and a
  // wrong word in place of "in".
  for (const std::string script : {"fly away", "at 5 stop; at 3 stop", "paid sideways 1 2 USD", "check ClearPopup up"}) {
    int code = 0;
    Sim(script, &code);
    EXPECT_EQ(code, 2) << script;
  }
}

}  // namespace
