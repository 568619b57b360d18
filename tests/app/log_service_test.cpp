// The game binary on its own start-up road with the in-house log service set to a loopback
// server: a played level, a hint bought with coins and the session's end arrive there as the
// service's records.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs_store.h"
#include "puzzle/data/level_data.h"
#include "puzzle/play/play_scene_handler.h"
#include "tests/app/developer_start.h"
#include "tests/fixtures/loopback_server.h"

namespace {

namespace fs = std::filesystem;

// One request of the log service: its path and its query's keys and values in order.
struct Record {
  std::string path;
  std::vector<std::pair<std::string, std::string>> fields;
  std::string Value(const std::string& key) const {
    for (const auto& [k, v] : fields)
      if (k == key) return v;
    return "<absent>";
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& f : fields) keys.push_back(f.first);
    return keys;
  }
};

Record Parse(const std::string& target) {
  Record r;
  const auto q = target.find('?');
  r.path = target.substr(0, q);
  if (q == std::string::npos) return r;
  std::istringstream query(target.substr(q + 1));
  for (std::string field; std::getline(query, field, '&');) {
    const auto eq = field.find('=');
    r.fields.emplace_back(field.substr(0, eq), eq == std::string::npos ? "" : field.substr(eq + 1));
  }
  return r;
}

const std::vector<std::string> kFixedKeys = {
    "event", "logdate", "a", "b", "vid", "v", "dv", "s", "o", "d", "it", "iv", "tpc", "tpa", "ltv", "iaa_revenue",
    "iaa_reward_revenue", "iaa_reward_imp", "af_id", "c", "af_siteid", "media_source", "af_keywords",
    "agreed_ad_targeting", "agreed_tos"};

std::vector<std::string> KeysWith(int values) {
  auto keys = kFixedKeys;
  for (int i = 1; i <= values; ++i) keys.push_back("v" + std::to_string(i));
  return keys;
}

class LogService : public apptest::TestFolder {
 protected:
  testutil::LoopbackServer loopback;
  std::mutex mutex;
  std::vector<Record> records;

  void SetUp() override {
    TestFolder::SetUp();
    loopback.server.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      records.push_back(Parse(req.target));
      res.set_content("ok", "text/plain");
    });
    loopback.Start();
    std::ofstream(resources_ / "zarnmodule.configuration") << "{\"quask_log_url\": \"" << loopback.Url() << "\"}";
  }

  std::vector<Record> Named(const std::string& event) {
    std::lock_guard lock(mutex);
    std::vector<Record> out;
    for (const auto& r : records)
      if (r.Value("event") == event) out.push_back(r);
    return out;
  }
};

TEST_F(LogService, APlayedLevelACoinPurchaseAndTheSessionEndArriveAsRecords) {
  // A player with coins for a hint.
  const fs::path data = dir_ / "data";
  fs::create_directories(data);
  {
    engine::PrefsStore store(data / "prefs.db", engine::PrefsStore::Mode::ReadWrite);
    ASSERT_TRUE(store.IsOpen()) << store.error();
    store.SetString("wallet_inventory", R"(["coin",100])");
    ASSERT_TRUE(store.Save());
  }
  // The hint button pressed, the level solved, then a quit.
  std::ostringstream script;
  {
    auto world = apptest::EnterStarterLevel(resources_);
    for (int i = 0; i < 60; ++i) world->Tick(1.0f / 60);
    auto* play = PlaySceneHandler::Instance();
    ASSERT_TRUE(play && play->btnHintTr);
    const engine::Vector3 hint = game::PlaySceneCamera()->WorldToScreenPoint(play->btnHintTr->position());
    script << "1 down " << hint.x << " " << hint.y << "\n1.1 up " << hint.x << " " << hint.y << "\n";
    double t = 2;
    const auto level = PlaySceneHandler::CurrentLevel();
    ASSERT_TRUE(level);
    script << apptest::SolutionReplay(level->flows, level->width, t);
    script << t + 5 << " quit\n";  // the clear is sent at once, the session at the quit
  }
  const fs::path input = dir_ / "input.txt";
  std::ofstream(input) << script.str();

  const std::string cmd = "cd '" + dir_.string() + "' && timeout -k 5 90 '" + std::string(PP_GAME_BIN) +
                          "' --headless --resources '" + resources_.string() + "' --data-dir '" + data.string() +
                          "' --frames 20000 --level 1 0 --input '" + input.string() + "' >'" + (dir_ / "out.txt").string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream outFile(dir_ / "out.txt");
  const std::string out((std::istreambuf_iterator<char>(outFile)), {});
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;

  // The level's record, then the coins spent on the hint, then the end of the session.
  const auto cleared = Named("clearinfo");
  ASSERT_EQ(cleared.size(), 1u) << out;
  EXPECT_EQ(cleared[0].path, "/");
  EXPECT_EQ(cleared[0].Keys(), KeysWith(5));
  EXPECT_EQ(cleared[0].Value("v1"), "1");

  const auto spent = Named("Tollivan_Use");
  ASSERT_EQ(spent.size(), 1u) << out;
  EXPECT_EQ(spent[0].Keys(), KeysWith(6));
  EXPECT_EQ(spent[0].Value("v1"), "coin");
  EXPECT_EQ(spent[0].Value("v2"), "20");
  EXPECT_EQ(spent[0].Value("v3"), "80");

  const auto session = Named("session");
  ASSERT_EQ(session.size(), 1u) << out;
  EXPECT_EQ(session[0].Keys(), KeysWith(5));
  for (const auto* r : {&cleared[0], &spent[0], &session[0]}) {
    EXPECT_NE(r->Value("logdate").find("GMT"), std::string::npos) << r->Value("event");
  }
  // The device id travels in the records only, never in the log.
  const std::string vid = session[0].Value("vid");
  ASSERT_FALSE(vid.empty());
  EXPECT_EQ(out.find(vid), std::string::npos) << out;
}

}  // namespace
