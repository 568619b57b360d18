// pipepuzzle-tools update check: its one JSON line, the mandatory version across runs, bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace {

// Runs the real command-line binary through a shell and checks its exit code and printed JSON.
// gtest builds a new fixture for each test, so saved state passes between Tool() calls within one
// test but not from one test to another.
class UpdateToolTest : public ::testing::Test {
 protected:
  // The process id and test name keep tests running at the same time out of each other's
  // directories.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("updatetool_" + std::to_string(::getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  UpdateToolTest() {
    std::filesystem::create_directories(dir / "res");
    std::ofstream(dir / "res" / "zarnplatform.configuration")
        << R"({"bundle": "com.ombrix.pipepuzzle", "storeType": "GoogleStore", "pubid": "ombrix", "storekey": "com.ombrix.pipepuzzle"})";
  }
  ~UpdateToolTest() override { std::filesystem::remove_all(dir); }

  // Exit code and stdout.
  std::pair<int, std::string> Tool(const std::string& args) {
    // The shell parses args as they stand, so JSON containing double quotes or spaces must arrive
    // already wrapped in single quotes. Every call in a test names the same p.db, which is how one
    // run can see what an earlier one stored.
    const std::string cmd = PP_TOOLS_BIN " update check " + args + " --prefs '" + (dir / "p.db").string() +
                            "' --resources '" + (dir / "res").string() + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // The pipe is read to its end first, so a long output can't block the child while pclose waits
    // for it. A child killed by a signal gives -1, which no real exit code can equal.
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }
};

// The outer single quotes are part of the string, for the shell. With local code 120 and store
// code 125 the test expects 123 (priority 3), not 125 (priority 1) or 130, which is beyond the
// store's version.
constexpr const char* kThree =
    R"('[{"semanticVersion":"1.2.3","versionCode":123,"updatePriority":3},)"
    R"({"semanticVersion":"1.2.5","versionCode":125,"updatePriority":1},)"
    R"({"semanticVersion":"1.3.0","versionCode":130,"updatePriority":5,"message":"big"}]')";

TEST_F(UpdateToolTest, PrintsTheCheckAndKeepsTheMandatoryVersionForTheNextRun) {
  auto [code, out] = Tool(std::string("--local 1.2.0:120 --store-version 125 --seconds 1 --suggestions ") + kThree);
  ASSERT_EQ(code, 0);
  // The frame the cloud start-up ends on depends on the resources; only its order is fixed.
  auto line = nlohmann::ordered_json::parse(out);
  EXPECT_LT(line["completedAt"].get<double>(), line["needAsync"][1].get<double>());
  EXPECT_LT(line["needAsync"][1].get<double>(), 0.5);
  // Timings vary by run, so they are zeroed once their bounds are checked; ordered_json keeps the
  // printed key order, letting the dump be compared as exact text.
  line["completedAt"] = 0;
  line["needAsync"][1] = 0;
  EXPECT_EQ(line.dump(),
            R"({"progressing":false,"isNeedUpdate":true,"completedAt":0,"needAsync":[true,0],)"
            R"("suggestion":{"semanticVersion":"1.2.3","versionCode":123,"updatePriority":3,"message":null},)"
            R"("priority":"Recommended","events":[["storeupdate_custom",["isNeeded : True","isTimeOut : False",)"
            R"("localVer : Version: 1.2.0, BundleVersionCode: 120","storeVer : 125",)"
            R"("suggestVer : Version: 1.2.3, BundleVersionCode: 123","suggestPriority : Recommended","suggestMsg : "]]],)"
            R"("lastVersion":null})");
  EXPECT_EQ(out.back(), '\n');

  // This run must precede the next: it leaves 1.2.0 as lastVersion, and the following run, now at
  // local 1.3.0, reports the finished update and clears it.
  auto must = nlohmann::json::parse(Tool(std::string("--local 1.2.0:120 --store-version 125 --cheat --suggestions ") + kThree).second);
  EXPECT_EQ(must["priority"], "MustImmediately");
  EXPECT_EQ(must["lastVersion"], "1.2.0");
  auto next = nlohmann::json::parse(Tool("--local 1.3.0:130 --store-version 130 --suggestions '[]'").second);
  EXPECT_EQ(next["events"][1], nlohmann::json::parse(R"(["storeupdate_didupdated",["True","1.3.0"]])"));
  EXPECT_TRUE(next["lastVersion"].is_null());

  auto off = nlohmann::json::parse(Tool("--local 1.2.0 --store-version error --autoinit false --suggestions '[]'").second);
  EXPECT_EQ(off["needAsync"], nlohmann::json::parse("[false, 5.0]"));
  EXPECT_TRUE(off["completedAt"].is_null());
}

TEST_F(UpdateToolTest, BadInputExitsWithTwo) {
  // In turn: no --local, a non-numeric version code, a store version that is neither a number nor
  // the word "error" accepted above, and an unknown --cloud value.
  for (const char* args : {"--store-version 1 --suggestions []", "--local 1.0.0:x --store-version 1 --suggestions []",
                           "--local 1.0.0 --store-version soon --suggestions []",
                           "--local 1.0.0 --store-version 1 --suggestions [] --cloud maybe"})
    EXPECT_EQ(Tool(args).first, 2) << args;
}

}  // namespace
