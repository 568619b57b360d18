// pipepuzzle-tools gateway serve and sync: a login, pulls and saves through the loopback
// gateway with a scripted fault, the lines both print, and bad input.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/fixtures/temp_files.h"
#include "tests/tools/tool_run.h"

// POSIX leaves this declaration to the program; it is passed on so that the spawned gateway
// inherits the test's environment.
extern char** environ;

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Gives each test its own directory with a copy of the resources, a store file and at most one
// gateway process. StartGateway fills in the port that Sync builds its URL from, so it has to come
// first unless a test sets the port by hand or uses the mock.
class SyncToolsTest : public ::testing::Test {
 protected:
  fs::path dir = fixtures::FreshTestDir("synctools");
  // Built from dir, so it has to stay declared after it.
  fs::path res = dir / "res";
  // -1 means that no gateway is running, which StopGateway relies on.
  pid_t gateway = -1;
  int port = 0;

  // Copies the resources so that the configuration written here stays out of the source tree. The
  // temporary stream closes at the end of its statement, so the file is complete before a tool
  // reads it. The database URL is expected again in the envelope of the gateway's first request.
  SyncToolsTest() {
    fs::copy(fs::path(PP_SOURCE_DIR) / "assets/Resources", res, fs::copy_options::recursive);
    std::ofstream(res / "zarnmodule.configuration")
        << R"({"protected_storage_key": "tool test key", "datasync_gateway_key": "fedcba9876543210",
               "datasync_database_url": "https://db.example.test"})";
  }
  // Also runs after a failed assertion, so no gateway process is left behind. It is stopped before
  // the directory that holds its output files is removed.
  ~SyncToolsTest() override {
    StopGateway();
    fs::remove_all(dir);
  }

  // `gateway serve` on a free port (named on its stderr), its stdout into gateway.out.
  void StartGateway(const std::vector<std::string>& faults) {
    std::vector<std::string> args = {PP_TOOLS_BIN, "gateway", "serve", "--port", "0", "--resources", res.string()};
    for (auto& f : faults) args.insert(args.end(), {"--fault", f});
    // posix_spawn wants mutable pointers ending in a null. They point into the strings of args, so
    // args must not change from here until the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    // Descriptors 1 and 2 go to files rather than pipes: the gateway cannot block on a full pipe,
    // and the test can read its stderr while it still runs.
    posix_spawn_file_actions_addopen(&io, 1, (dir / "gateway.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&io, 2, (dir / "gateway.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_EQ(posix_spawn(&gateway, PP_TOOLS_BIN, &io, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&io);
    const std::string mark = "listening on http://127.0.0.1:";
    // Up to 500 looks with 10 ms pauses, so about five seconds before the check below gives up.
    for (int i = 0; i < 500 && port == 0; ++i) {
      const std::string err = fixtures::ReadFile(dir / "gateway.err");
      // Waits for the newline after the address as well. Otherwise a half-written line could be
      // read, giving port 43 for 43127.
      if (const auto at = err.find(mark); at != std::string::npos && err.find('\n', at) != std::string::npos)
        port = std::stoi(err.substr(at + mark.size()));
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(port, 0) << fixtures::ReadFile(dir / "gateway.err");
  }
  // Returns the gateway's exit code, or -1 when none is running or it did not exit normally.
  // Resetting the pid makes a second call harmless, which the destructor needs after a test has
  // stopped the gateway itself.
  int StopGateway() {
    if (gateway <= 0) return -1;
    kill(gateway, SIGTERM);
    int status = 0;
    // Reaps the child and makes sure it has finished writing, so gateway.out is complete
    // afterwards.
    waitpid(gateway, &status, 0);
    gateway = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Call it after StopGateway: a half-written last line would make the parse throw.
  std::vector<json> GatewayLines() {
    std::vector<json> out;
    std::istringstream in(fixtures::ReadFile(dir / "gateway.out"));
    for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
    return out;
  }
  // Each call uses the same p.db, so ids and documents carry over between runs in one test until
  // the file is removed. The script stands in single quotes, which lets JSON quotes, semicolons
  // and & through but means it cannot hold a single quote itself. The options go in unquoted, so
  // values with spaces need their own quotes.
  testutil::ToolResult Sync(const std::string& script, const std::string& options = "") {
    return testutil::RunTool("sync --store '" + (dir / "p.db").string() + "' --gateway http://127.0.0.1:" +
                             std::to_string(port) + " --resources '" + res.string() + "' --script '" + script + "' " +
                             options);
  }
  // The trace's entries of these kinds.
  static json Of(const json& trace, std::initializer_list<const char*> kinds) {
    // Keeps the trace's order and gives an empty array when nothing matches, so absence can be
    // compared directly.
    json out = json::array();
    for (auto& e : trace)
      for (const char* k : kinds)
        if (e[0] == k) out.push_back(e);
    return out;
  }
};

TEST_F(SyncToolsTest, ALoginPullsSavesAndSurvivesAFaultyGatewayThroughBothTools) {
  // The fault is used up by one request: the first save gets the blank answer and the second goes
  // through.
  StartGateway({"saveData=blank"});
  // The trailing & leaves the second pull running in the background, so its answer shows up in the
  // trace of the w3 step and not in its own.
  auto r = Sync(R"(login facebook; pull userdata/wallet; save userdata/wallet {"coin":3}; save userdata/wallet {"coin":4}; pull userdata/wallet &; w3; upload-id; remove-user)",
                "--fb ok:u7:tok-abcdefgh1234");
  ASSERT_EQ(r.code, 0) << r.err;
  // One start line plus the eight steps, so line n is the n-th step.
  ASSERT_EQ(r.lines.size(), 9u) << r.err;
  EXPECT_EQ(r.lines[0]["step"], "start");
  EXPECT_EQ(r.lines[0]["ready"], false);
  EXPECT_EQ(r.lines[0]["writable"], true);
  // A new store has no ids; the device id appears with the login and the sync id with the first
  // pull.
  EXPECT_EQ(r.lines[0]["ids"], (json{{"DSH_SYNC_ID", nullptr}, {"DSH_DEVICE_ID", nullptr}, {"DSH_COMPLETED_MIGRATION_5", nullptr}}));
  EXPECT_EQ(r.lines[1]["ready"], true);
  const std::string device = r.lines[1]["ids"]["DSH_DEVICE_ID"];
  EXPECT_TRUE(device.ends_with("_DEVICEID"));

  const json& pull = r.lines[2];
  EXPECT_EQ(Of(pull["trace"], {"request"}), json::parse(R"([["request", "DataSync/syncWithUniqueId"]])"));
  // Copied on purpose: Of returns a temporary array, so a reference to its element would dangle.
  const auto pulled = Of(pull["trace"], {"pull"}).at(0);
  EXPECT_EQ(pulled[1], "userdata/wallet");
  EXPECT_EQ(pulled[2]["type"], "NOT_EXIST");
  // Kept to check that the client's proposed id, the pull result and the gateway's newSyncId all
  // agree.
  const std::string syncId = pull["ids"]["DSH_SYNC_ID"];
  EXPECT_EQ(pulled[2]["syncId"], syncId);
  EXPECT_EQ(Of(pull["trace"], {"analytics"}).at(0)[1], "sign_up");

  EXPECT_EQ(Of(r.lines[3]["trace"], {"save"}), json::parse(R"([["save", "userdata/wallet", false]])")) << "the blank answer";
  EXPECT_EQ(Of(r.lines[4]["trace"], {"save"}), json::parse(R"([["save", "userdata/wallet", true]])"));
  EXPECT_EQ(Of(r.lines[5]["trace"], {"pull"}), json::array()) << "in the background: answered later";
  const auto later = Of(r.lines[6]["trace"], {"pull"}).at(0);
  // The save of coin 3 failed, so the cloud holds coin 4. The document comes back as text inside
  // the json field, not as a nested object.
  EXPECT_EQ(later[2], (json{{"type", "SUCCESS"}, {"syncId", syncId}, {"json", R"({"coin":4})"}}));
  EXPECT_EQ(Of(r.lines[7]["trace"], {"uploadId"}), json::parse(R"([["uploadId", true]])"));
  EXPECT_EQ(Of(r.lines[8]["trace"], {"removeUser"}), json::parse(R"([["removeUser", {"isOk": true, "reason": ""}]])"));
  // Removing the user also clears the sync id from the store.
  EXPECT_EQ(r.lines[8]["ids"]["DSH_SYNC_ID"], nullptr);

  // Stopped before its lines are read. The code 0 shows that SIGTERM leads to an orderly exit and
  // does not kill the process.
  EXPECT_EQ(StopGateway(), 0) << fixtures::ReadFile(dir / "gateway.err");
  const auto served = GatewayLines();
  // Two pulls, two saves, the id upload and the removal; the login itself sends nothing to the
  // gateway.
  ASSERT_EQ(served.size(), 6u);
  EXPECT_EQ(served[0]["api"], "DataSync/syncWithUniqueId");
  EXPECT_EQ(served[0]["envelope"]["databaseUrl"], "https://db.example.test");
  EXPECT_EQ(served[0]["request"]["newSyncId"], syncId);
  EXPECT_EQ(served[0]["request"]["deviceId"], device);
  EXPECT_EQ(served[1]["fault"], "blank");
  EXPECT_EQ(served[2]["answer"], (json{{"result", 0}}));
  EXPECT_EQ(served[5]["api"], "DataSync/removeUser");
  EXPECT_EQ(r.text[2].find("tok-"), std::string::npos) << "no token in the output";
}

TEST_F(SyncToolsTest, TheMockAndADeadGatewayAreNoToolErrors) {
  port = 1;  // nothing listens there
  auto r = Sync("login facebook; pull userdata/wallet; save userdata/wallet {}", "--fb ok:u7:tok-abcdefgh1234");
  // A failed connection is reported in the trace as a result of the step, so the tool still exits
  // with 0.
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Of(r.lines[2]["trace"], {"pull"}).at(0)[2]["type"], "CONNECTION_FAIL");
  EXPECT_EQ(r.lines[2]["ids"]["DSH_SYNC_ID"].get<std::string>().size(), 36u + 7u) << "the proposed id stays";
  // Without this the mock run would start with the ids that the first run stored.
  fs::remove(dir / "p.db");
  auto m = Sync("login facebook; pull userdata/wallet; save userdata/wallet {}", "--mock --fb ok:u7:tok-abcdefgh1234");
  ASSERT_EQ(m.code, 0) << m.err;
  EXPECT_EQ(Of(m.lines[2]["trace"], {"pull"}).at(0)[2]["type"], "NOT_POSSIBLE_TO_SYNC");
  EXPECT_EQ(Of(m.lines[3]["trace"], {"save"}), json::parse(R"([["save", "userdata/wallet", false]])"));
  // With the mock, writable is null and no request is traced, unlike the gateway run above, whose
  // start line has it as true.
  EXPECT_EQ(m.lines[3]["writable"], nullptr);
  EXPECT_EQ(Of(m.lines[3]["trace"], {"request"}), json::array());
}

// The step's line, by its text.
const json& Step(const testutil::ToolResult& r, const std::string& step) {
  // Gives the first line with that text, so a step used twice in a script cannot be told apart.
  // The reference points into r, which has to outlive it.
  for (const auto& l : r.lines)
    if (l["step"] == step) return l;
  // Static so that the returned reference stays valid when no line matches.
  static const json none;
  return none;
}

// The first run puts one device's data in the cloud. Each later run uses a fresh store, so signing
// in as the same user finds server data that differs from the local data and has to ask which to
// keep.
TEST_F(SyncToolsTest, AConnectWithServerDataIsResolvedEitherWayThroughThePopups) {
  StartGateway({});
  // The fixed clock makes the date in the pop-up predictable, and --show adds the two named
  // entries to prefs.
  const std::string fb = "--fb ok:u7:tok-abcdefgh1234 --now '2026-03-10 12:00:00' --show FIREBASE_SYNC_ID,connecttype";
  // The first device has no cloud data: its documents go up and nothing is asked.
  auto first = Sync("connect facebook; gain coin 40; clear regular 0 5; upload play", fb);
  ASSERT_EQ(first.code, 0) << first.err;
  const json& cleared = Step(first, "clear regular 0 5");
  EXPECT_EQ(cleared["stars"], 1);
  EXPECT_EQ(cleared["records"]["regular.0"][0], true);
  EXPECT_EQ(cleared["records"]["regular.0"][2], 5);
  const json& connect = Step(first, "connect facebook");
  EXPECT_EQ(connect["connected"], true);
  EXPECT_EQ(connect["popups"], json::array()) << "the sign-in closes the account pop-up; no choice, no result";
  EXPECT_EQ(connect["prefs"]["connecttype"], 1);
  EXPECT_EQ(connect["prefs"]["FIREBASE_SYNC_ID"], "cu-u7") << "the cloud account of Facebook user u7";
  EXPECT_EQ(connect["lock"], nullptr);
  EXPECT_EQ(Step(first, "upload play")["opened"], json::array()) << "a play's upload shows nothing";
  // Read after the last step, so it includes the 40 gained coins. A fresh store lacks them, which
  // is why the local choice expects coins - 40 and no stars.
  const int coins = Step(first, "upload play")["wallet"]["coin"];

  const struct {
    const char* store;
    const char* side;    // the choice's button
    int coinsAfter;      // the wallet once resolved
    int starsAfter;
  } cases[] = {{"server.db", "btnServer", coins, 1}, {"local.db", "btnLocal", coins - 40, 0}};
  // Both rounds expect the pop-up to show the same server coins, so the server choice, which runs
  // first, must leave the cloud wallet at that amount.
  for (const auto& c : cases) {
    // Calls RunTool directly because Sync is tied to p.db, while each choice here needs a store of
    // its own.
    auto r = testutil::RunTool("sync --store '" + (dir / c.store).string() + "' --gateway http://127.0.0.1:" +
                               std::to_string(port) + " --resources '" + res.string() +
                               "' --script 'connect facebook; click " + c.side + "; click btnConfirm; click btnPossitive' " + fb);
    ASSERT_EQ(r.code, 0) << r.err;
    const json& asked = Step(r, "connect facebook");
    EXPECT_EQ(asked["popups"], json::parse(R"([["DataResolvePopup", null]])")) << c.side;
    EXPECT_EQ(asked["view"]["serverCoin"], std::to_string(coins)) << c.side;
    EXPECT_EQ(asked["view"]["syncTime"], "Last Sync : 2026-03-10") << c.side;
    // The cloud documents are held as staged data while the question is open.
    EXPECT_NE(asked["staged"]["DataRoot"], nullptr);
    // A side button only selects the slot shown in the view; the outcome is checked after
    // btnConfirm.
    const json& confirm = Step(r, std::string("click ") + c.side);
    EXPECT_EQ(confirm["view"]["slot"], std::string(c.side) == "btnServer" ? "server" : "local");
    const json& done = Step(r, "click btnConfirm");
    EXPECT_EQ(done["popups"], json::parse(R"([["DataSyncResultPopup", "success"]])")) << c.side;
    EXPECT_EQ(done["view"]["title"], "Success!");
    EXPECT_EQ(done["wallet"]["coin"], c.coinsAfter) << c.side;
    EXPECT_EQ(done["stars"], c.starsAfter) << c.side;
    EXPECT_EQ(done["records"]["regular.0"][0], c.starsAfter == 1) << c.side;
    EXPECT_EQ(done["lock"], nullptr);
    EXPECT_EQ(Step(r, "click btnPossitive")["popups"], json::array());
    EXPECT_EQ(Step(r, "click btnPossitive")["connected"], true);
  }
}

// Port 1 can stand in the URLs because bad input has to be refused before any connection. A dead
// gateway alone would give exit code 0 and printed lines.
TEST_F(SyncToolsTest, BadOptionsAndStepsExitWithTwo) {
  for (const std::string args : {"sync --store x.db --script 'pull a'", "sync --store x.db --gateway http://127.0.0.1:1 --script 'pull'",
                                 "sync --store x.db --gateway http://127.0.0.1:1 --script 'frob'",
                                 "sync --store x.db --gateway http://127.0.0.1:1 --script 'connect google'",
                                 "sync --store x.db --gateway http://127.0.0.1:1 --script 'click btnOK:x'",
                                 "sync --store x.db --gateway http://127.0.0.1:1 --script 'clear pack one 2'",
                                 "sync --store x.db --gateway http://127.0.0.1:1 --now 2026-13-01 --script 'back'",
                                 "sync --store x.db --gateway http://127.0.0.1:1 --bogus 1 --script 'pull a'",
                                 "gateway serve", "gateway serve --port 1 --fault saveData=sometimes",
                                 "gateway serve --port 70000", "gateway serve --port 1 --fault =blank"}) {
    // Valid resources are added to each command, so it fails for its own mistake and not for a
    // missing option.
    const auto r = testutil::RunTool(args + " --resources '" + res.string() + "'");
    EXPECT_EQ(r.code, 2) << args << "\n" << r.err;
    EXPECT_TRUE(r.lines.empty()) << args;
  }
}

}  // namespace
