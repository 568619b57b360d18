// The network tools against loopback servers: their JSON lines, exit codes and secrecy.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/url.h"
#include "foundation/network/encryptor.h"
#include "tests/fixtures/loopback_server.h"

namespace {

// What one run of the tool left behind. The code stays -1 unless the process exited by itself.
struct Output {
  int code = -1;
  std::string out, err;
  // Parses every line of the output, so a line that is not JSON throws and fails the test. The
  // ordered type keeps the keys as the tool printed them, which the key order checks depend on.
  std::vector<nlohmann::ordered_json> Lines() const {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::ordered_json::parse(l));
    return lines;
  }
};

// Gives each test a resource directory and a loopback server of its own. The server is not started
// here: a test adds its handlers first and then calls Start.
class NetToolsTest : public ::testing::Test {
 protected:
  testutil::LoopbackServer loopback;
  // The process id and the test name make the path unique, so tests running side by side do not
  // delete each other's files. The test name is available because gtest builds the fixture while
  // that test is current.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("nettools_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  NetToolsTest() {
    // The directory has to exist before the files are written, as an ofstream does not create
    // missing directories and would fail silently.
    std::filesystem::create_directories(dir / "res");
    Settings(R"({"ombrix_request_key": "0123456789abcdef", "datasync_gateway_key": "fedcba9876543210"})");
    std::ofstream(dir / "res" / "zarnplatform.configuration")
        << R"({"bundle": "com.ombrix.pipepuzzle", "storeType": "GoogleStore", "pubid": "ombrix", "storekey": "com.ombrix.pipepuzzle"})";
  }
  ~NetToolsTest() override { std::filesystem::remove_all(dir); }
  // Replaces the whole file, so a key left out of the new JSON is gone for later runs. The
  // temporary stream closes at the end of the statement, which puts the text on disk before the
  // next Tool call.
  void Settings(const std::string& json) { std::ofstream(dir / "res" / "zarnmodule.configuration") << json; }

  // Runs the tool through a shell and waits for it. The arguments are pasted in as they are, so a
  // caller must quote values with spaces or shell characters. As popen hands back only standard
  // output, the error stream goes to a file in the test's directory.
  Output Tool(const std::string& args) {
    const auto err = dir / "stderr.txt";
    const std::string cmd = PP_TOOLS_BIN " " + args + " --resources '" + (dir / "res").string() + "' 2>'" + err.string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    Output o;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) o.out.append(buf, n);
    // pclose waits for the process to end, so the error file is complete when it is read below. An
    // end by signal gives -1, which no expected exit code equals.
    const int status = pclose(p);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    o.err.assign(std::istreambuf_iterator<char>(in), {});
    return o;
  }
  // For commands that print one line with a string "result". A failed run is recorded and gives an
  // empty string, so the test goes on without reading a line that may not be there.
  std::string Result(const std::string& args) {
    auto o = Tool(args);
    EXPECT_EQ(o.code, 0) << args << "\n" << o.err;
    return o.code == 0 ? o.Lines().at(0).at("result").get<std::string>() : "";
  }
};

TEST_F(NetToolsTest, CryptRoundTripsBothCiphersAndNamesOnlyTheSetting) {
  // The fixed expected text works because the same key and input give the same output each time.
  // The 23 characters are padded to 32 bytes, which makes 44 characters of base64.
  EXPECT_EQ(Result("crypt enc 'protocolVer=2.1&vid=abc'"), "Pnd0mfyUvGQJOg02XxPeRtgXiLyvXVAu4emC6b15hPQ=");
  EXPECT_EQ(Result("crypt dec Pnd0mfyUvGQJOg02XxPeRtgXiLyvXVAu4emC6b15hPQ="), "protocolVer=2.1&vid=abc");
  // The two pairs are joined with & into the same plain text as above, so only the escaping
  // differs: the closing = becomes %3d.
  EXPECT_EQ(Result("crypt param protocolVer=2.1 vid=abc"), "Pnd0mfyUvGQJOg02XxPeRtgXiLyvXVAu4emC6b15hPQ%3d");
  // A value may itself hold an equals sign. The expected text is worked out with the fixture's
  // request key, passed as both the second and the third argument.
  EXPECT_EQ(Result("crypt param 'q=a=b'"), engine::EscapeURL(Ombrix::Encryptor::Encrypt(
                                               "q=a=b", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'},
                                               {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'})));
  // The inner call's output becomes the outer call's input. The hex form carries bytes such as 00
  // that could not be given as a shell argument.
  EXPECT_EQ(Result("crypt gw-dec --hex " + Result("crypt gw-enc --hex 00ff10")), "00ff10");
  EXPECT_EQ(Result("crypt gw-dec " + Result("crypt gw-enc 'some text'")), "some text");

  struct Case {
    const char* args;
    const char* names;  // expected in the one error line
  };
  // Undecodable input must be answered with the name of the setting whose key was used, the other
  // mistakes with the argument or command at fault. Standard output stays empty in each case.
  for (const Case c : {Case{"crypt dec zzzz", "ombrix_request_key"}, Case{"crypt gw-dec %%%", "datasync_gateway_key"},
                       Case{"crypt gw-enc --hex 0g", "TEXT: '0g' is not hex bytes"}, Case{"crypt frob x", "unknown command 'frob'"},
                       Case{"crypt enc", "TEXT is required"}}) {
    auto o = Tool(c.args);
    EXPECT_EQ(o.code, 2) << c.args;
    EXPECT_NE(o.err.find(c.names), std::string::npos) << c.args << ": " << o.err;
    EXPECT_EQ(o.out, "") << c.args;
  }
  Settings("{}");
  auto o = Tool("crypt enc abc");
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.err.find("\"ombrix_request_key\" is not set"), std::string::npos) << o.err;
  // This key has 19 characters instead of 16. The error may report that, but must not repeat the
  // key's opening digits.
  Settings(R"({"ombrix_request_key": "0123456789abcdefXYZ"})");
  o = Tool("crypt enc abc");
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.err.find("0123456789"), std::string::npos) << "the key is never shown: " << o.err;
}

TEST_F(NetToolsTest, WebPostAndGetReportEveryOutcome) {
  // The replies repeat what was sent, the body here and a header below, so the output also proves
  // that the tool passed them on.
  loopback.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) { res.set_content("got " + req.body, "text/plain"); });
  loopback.server.Get("/gone", [](const httplib::Request& req, httplib::Response& res) {
    res.status = 404;
    res.set_content("gone " + req.get_header_value("X-A"), "text/plain");
  });
  loopback.Start();

  auto ok = Tool("web post " + loopback.Url("/echo") + " --data hi --timeout 5").Lines().at(0);
  // Collects the keys in printed order, so a renamed, added or moved key fails the comparison.
  std::vector<std::string> keys;
  for (auto& [k, v] : ok.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "isNetworkError", "isHttpError", "text", "resp", "progress", "seconds"}));
  EXPECT_EQ(ok["id"], 2);
  EXPECT_EQ(ok["isNetworkError"], false);
  EXPECT_EQ(ok["text"], nullptr);
  EXPECT_EQ(ok["resp"], "got hi");

  // A time scale of 0 would stop a timer that ran on scaled time, so reaching the time-out shows
  // that it counts real time. The upper limit of 5 seconds leaves room for a slow machine.
  auto silent = Tool("web post " + loopback.Url("/silent") + " --data hi --timeout 0.3 --timescale 0").Lines().at(0);
  EXPECT_EQ(silent["isNetworkError"], true);
  EXPECT_EQ(silent["text"], "timeout");
  EXPECT_EQ(silent["resp"], nullptr);
  EXPECT_GE(silent["seconds"].get<double>(), 0.3);
  EXPECT_LT(silent["seconds"].get<double>(), 5.0);

  // A 404 still counts as an answer: the callback runs and receives the body.
  auto gone = Tool("web get " + loopback.Url("/gone") + " --header X-A:b").Lines().at(0);
  EXPECT_EQ(gone["called"], true);
  EXPECT_EQ(gone["body"], "gone b");
  auto refused = Tool("web get http://example.com/plain").Lines().at(0);
  EXPECT_EQ(refused["called"], false);
  EXPECT_EQ(refused["body"], nullptr);
  // The same post succeeded above with --timeout, so the missing option alone causes exit code 2.
  EXPECT_EQ(Tool("web post " + loopback.Url("/echo") + " --data hi").code, 2) << "no time-out";
  EXPECT_EQ(Tool("web get " + loopback.Url("/gone") + " --header nocolon").code, 2);
}

}  // namespace

namespace {

// Must stay the same 16 characters as ombrix_request_key in the fixture's settings, or the server
// could not read the tool's queries.
const std::vector<uint8_t> kKey = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

// Adds a shop catalogue and a profile server that speaks the tool's cipher. The handler decrypts
// and records each query, then sends the current reply encrypted.
class CcToolTest : public NetToolsTest {
 protected:
  std::mutex serverLock;  // the server answers on several threads
  std::vector<std::string> queries;
  // Plain JSON, set by a test before it starts the tool and read by the handler at each request.
  std::string reply;
  CcToolTest() {
    std::ofstream(dir / "res" / "TollivanScriptable.json") << R"({
      "inventoryItems": [{"id": "coin", "name": "Coin", "count": 0, "consumable": true},
                         {"id": "hint", "name": "Hint", "count": 0, "consumable": true}],
      "shopItems": [{"id": "starter", "name": "Starter", "rewards": [{"itemId": "coin", "count": 100}, {"itemId": "hint", "count": 1}]}]})";
    loopback.server.Get("/api/v1/profile", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(serverLock);
      queries.push_back(Ombrix::Encryptor::Decrypt(req.get_param_value("data"), kKey, kKey));
      res.set_content(Ombrix::Encryptor::Encrypt(reply, kKey, kKey), "text/plain");
    });
    loopback.Start();
  }
  // Runs one fetch against the server and returns its events in order, or only those of one kind;
  // null keeps them all. Each call is a new run of the tool, so state carries over only through a
  // --store option.
  std::vector<nlohmann::ordered_json> Events(const std::string& args, const char* kind = nullptr) {
    auto o = Tool("cc fetch --base " + loopback.Url() + " " + args);
    EXPECT_EQ(o.code, 0) << o.err;
    std::vector<nlohmann::ordered_json> out;
    for (auto& l : o.Lines())
      if (!kind || l["event"] == kind) out.push_back(l);
    return out;
  }
};

TEST_F(CcToolTest, AppliesAReplyEndToEndAndKeepsItsMarksInTheStore) {
  // The starter item holds 100 coins and one hint, so an amount of 2 gives 2 * 100 = 200 coins.
  // The plus sign in the description is shown as a space.
  reply = R"({"userLv": 1024, "message": [{"idx": "7", "title": "Gift", "desc": "For+you", "source": "shop", "item": "starter", "amount": "2"}]})";
  const std::string store = "--store '" + (dir / "prefs.db").string() + "'";
  auto events = Events(store);
  std::vector<std::string> kinds;
  for (auto& e : events) kinds.push_back(e["event"]);
  // The profile's start-up sets the stored level first; the reply sets it again.
  EXPECT_EQ(kinds, (std::vector<std::string>{"userLv", "request", "userLv", "fetch", "alert", "gain", "gain", "used", "end"}));
  // Drops the start-up event, so that index 0 is the request, 2 the fetch, 3 the alert, 4 and 5
  // the gains and 6 the used mark.
  events.erase(events.begin());
  EXPECT_TRUE(events[0]["url"].get<std::string>().starts_with(loopback.Url("/api/v1/profile?data=")));
  // Only the first 20 characters are compared, because the value after vid= is not set by this
  // test.
  EXPECT_EQ(queries.at(0).substr(0, 20), "protocolVer=2.1&vid=");
  EXPECT_EQ(events[2]["outcome"], "applied");
  EXPECT_EQ(events[3], nlohmann::ordered_json::parse(R"({"event":"alert","idx":"7","title":"Gift","body":"For you\nStarter x 2"})"));
  EXPECT_EQ(events[4], nlohmann::ordered_json::parse(R"({"event":"gain","item":"coin","count":200,"where":"ControlCenter_7"})"));
  EXPECT_EQ(events[6]["key"], "ControlCenter.used.7");
  EXPECT_EQ(events.back()["wallet"]["coin"], 200);

  // The saved mark hides the message from the next run.
  auto again = Events(store);
  EXPECT_TRUE(Events(store, "alert").empty());
  EXPECT_EQ(again.back()["wallet"]["coin"], 200);
}

TEST_F(CcToolTest, FetchOutcomesOfEachEarlyEnd) {
  reply = R"({"userLv": 5})";
  struct Case {
    const char* args;
    std::vector<std::string> outcomes;
  };
  // One after the other, both fetches apply. Started together, two of the three report busy before
  // the one under way is applied.
  for (const Case& c : {Case{"--times 2", {"applied", "applied"}}, Case{"--times 3 --together", {"busy", "busy", "applied"}},
                        Case{"--offline", {"offline"}}, Case{"--country DE", {"region"}}}) {
    std::vector<std::string> outcomes;
    for (auto& e : Events(c.args, "fetch")) outcomes.push_back(e["outcome"]);
    EXPECT_EQ(outcomes, c.outcomes) << c.args;
  }
  // These settings leave out the request key, which is why the last fetch fails. The link is tried
  // offline, so the level 7 can come only from the link and not from the reply, which says 5.
  Settings(R"({"deeplink_userlv": true})");
  auto ends = Events("--offline --deeplink 'pipepuzzle-ombedu://open?UserLv=7'", "end");
  EXPECT_EQ(ends.at(0)["userLv"], 7);
  auto failed = Events("", "fetch");
  EXPECT_EQ(failed.at(0)["outcome"], "failed") << "no key";
}

TEST_F(CcToolTest, PushesAreShownAndDeclinedOnesStayUnmarked) {
  reply = R"({"userLv": 1024})";
  // Two pushes are sent, but only the one with a data object becomes an alert; the other has just
  // a notification part.
  auto alerts = Events(R"(--answer no --push '{"data":{"idx":"p1","title":"T","desc":"D"}}' --push '{"notification":{"title":"only"}}')", "alert");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["idx"], "p1");
  EXPECT_EQ(Tool("cc fetch").code, 2);
  EXPECT_EQ(Tool("cc fetch --base x --push '[1]'").code, 2);
}

}  // namespace

namespace {

TEST_F(NetToolsTest, CloudStartReportsEachStepOfTheSdk) {
  // Reduces a run to its event names, since most checks here are about which steps happen and in
  // what order.
  auto kinds = [](const Output& o) {
    std::vector<std::string> k;
    for (auto& l : o.Lines()) k.push_back(l["event"]);
    return k;
  };
  const std::string token128(128, 't');
  // The property b=x=y is split at its first equals sign, so its value is x=y.
  auto ok = Tool("cloud start --property a=1 --property b=x=y --token " + token128);
  EXPECT_EQ(kinds(ok), (std::vector<std::string>{"check", "token", "property", "property", "action", "devicetoken", "end"}));
  auto lines = ok.Lines();
  EXPECT_EQ(lines[0]["frame"], 5) << "five frames after the back-end start";
  EXPECT_EQ(lines[3]["value"], "x=y");
  EXPECT_EQ(lines[5]["values"].size(), 3u);
  EXPECT_EQ(lines[5]["values"][2], "");
  // Comparing the dumped text fixes the key order and rules out extra keys.
  EXPECT_EQ(lines.back().dump(), R"({"event":"end","checkAndFixed":true,"finished":true})");

  EXPECT_EQ(kinds(Tool("cloud start --check fault --property a=1")), (std::vector<std::string>{"check", "end"}))
      << "a faulted check keeps everything queued";
  EXPECT_EQ(kinds(Tool("cloud start --check unavailable --token-error --property a=1")),
            (std::vector<std::string>{"check", "token", "end"}))
      << "a failed check drops the queue and still asks for the token";
  EXPECT_EQ(kinds(Tool("cloud start --country DE --tos no")),
            (std::vector<std::string>{"check", "collection", "token", "action", "end"}))
      << "in the consent region collection follows the terms, and the analytics gate holds the token event";

  // The three runs below share this store, which remembers the day of the last token. The repeat
  // on the same day has three events instead of five, and the next day brings back all five. The
  // leading space separates the option from the arguments before it.
  const std::string store = " --store '" + (dir / "prefs.db").string() + "'";
  EXPECT_EQ(kinds(Tool("cloud start --today 2026-03-01" + store)).size(), 5u);
  EXPECT_EQ(kinds(Tool("cloud start --today 2026-03-01" + store)), (std::vector<std::string>{"check", "action", "end"}))
      << "one token a day";
  EXPECT_EQ(kinds(Tool("cloud start --today 2026-03-02" + store)).size(), 5u);
  EXPECT_EQ(Tool("cloud start --check maybe").code, 2);
  EXPECT_EQ(Tool("cloud start --token a --token-error").code, 2);
}

}  // namespace
