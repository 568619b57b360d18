// The support tool: the help module's lines per token, the deep-link receiver, and bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/tools/tool_run.h"

namespace {

using nlohmann::json;
const auto Tool = testutil::RunTool;

TEST(SupportTool, HelpLinesFollowTheModuleAndHideTheToken) {
  // This command prints no start line, so line i belongs to token i: 0 is the first help, 3 the
  // token, 6 the second help and 7 contact.
  const auto r = Tool("support help --script 'help create init token:secret-push-1 meta:lvl=3 meta:lvl=4 help contact'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 8u);
  EXPECT_EQ(r.lines[0]["sdk"], json::array()) << "nothing bound before create";
  EXPECT_EQ(r.lines[0]["recoverPoint"], nullptr);
  EXPECT_EQ(r.lines[2]["sdk"], json::parse(R"([["install", "", "", {"enableLogging": "YES"}]])"));
  EXPECT_EQ(r.lines[3]["token"], "token:***");
  EXPECT_EQ(r.lines[3]["sdk"], json::parse(R"([["token"]])"));
  // Refers into r.lines, so r has to stay alive and unchanged while it is used.
  const json& help = r.lines[6]["sdk"];
  ASSERT_EQ(help.size(), 2u);
  EXPECT_EQ(help[0][0], "metadata");
  // The script sets lvl to 3 and then to 4. The later value does not replace the earlier one in
  // the metadata handed over by help.
  EXPECT_EQ(help[0][1][2], json::parse(R"(["lvl", "3"])")) << "the first custom value stays";
  EXPECT_EQ(help[1], json::parse(R"(["faq"])"));
  EXPECT_EQ(r.lines[6]["recoverPoint"], "helpshift");
  EXPECT_EQ(r.lines[7]["sdk"][1], json::parse(R"(["conversation"])"));
  // Searches the raw printed lines rather than one JSON field, so the token is caught wherever it
  // might turn up, and stderr is searched too.
  for (const auto& line : r.text) EXPECT_EQ(line.find("secret-push-1"), std::string::npos) << line;
  EXPECT_EQ(r.err.find("secret-push-1"), std::string::npos);
}

// On the editor platform the same kinds of token run without a single sdk call, even after create,
// yet help still sets the recover point.
TEST(SupportTool, TheEditorHasNoSdk) {
  const auto r = Tool("support help --platform editor --script 'create token:t1 init help'");
  ASSERT_EQ(r.code, 0) << r.err;
  for (const auto& line : r.lines) EXPECT_EQ(line["sdk"], json::array()) << line.dump();
  EXPECT_EQ(r.lines.back()["recoverPoint"], "helpshift");
}

TEST(SupportTool, DeepLinks) {
  struct Case {
    const char* url;
    const char* expected;
  };
  // The single quotes belong to the shell command: without them the & would split it. A repeated
  // key is joined with a comma, a key without a value becomes an empty string, and a foreign
  // scheme or an empty URL is a normal answer with activated false, not an error.
  const Case cases[] = {
      {"'pipepuzzle-ombedu://open?UserLv=5&a=1&a=2&b'", R"({"activated": true, "host": "open", "query": {"UserLv": "5", "a": "1,2", "b": ""}})"},
      {"'other-ombedu://open?UserLv=5'", R"({"activated": false, "host": null, "query": null})"},
      {"''", R"({"activated": false, "host": null, "query": null})"},
  };
  for (const auto& c : cases) {
    const auto r = Tool(std::string("support deeplink ") + c.url);
    ASSERT_EQ(r.code, 0) << c.url << r.err;
    ASSERT_EQ(r.lines.size(), 1u) << c.url;
    EXPECT_EQ(r.lines[0], json::parse(c.expected)) << c.url;
  }
}

TEST(SupportTool, BadInputExitsWithTwoNamingIt) {
  struct Case {
    const char* args;
    const char* named;
  };
  const Case cases[] = {
      {"support help --script 'create bogus'", "bogus"},
      {"support help --script 'token:'", "token:"},
      {"support help --script 'meta:=v'", "meta:=v"},
      {"support help --platform windows --script help", "--platform"},
      {"support help --set nope --script help", "--set"},
      {"support help", "--script"},
      {"support deeplink", "URL"},
  };
  // The first case starts with a valid token and still has to print nothing, which shows that the
  // whole script is checked before its first step reports. The text in `named` is the part of the
  // input, or the missing option, that stderr has to mention.
  for (const auto& c : cases) {
    const auto r = Tool(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.args << ": " << r.err;
    EXPECT_TRUE(r.lines.empty()) << c.args;
  }
}

}  // namespace
