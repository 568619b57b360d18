// The loc, sound and random tools: their JSON lines and their exits on bad input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Result = testutil::ToolResult;
const auto Tool = testutil::RunTool;

// Quoted for the shell, as it is pasted into commands. The tests that use it read the real
// resources of the source tree, so a changed text or sound there can change their results.
const std::string kResources = std::string("'") + PP_SOURCE_DIR + "/assets/Resources'";

// Gives a test its own folder, named by the process id, with the store inside. Runs within one
// test share that store, which is how they check what was saved.
class ToolStore : public ::testing::Test {
 protected:
  ToolStore() : dir_(fs::temp_directory_path() / ("pp_service_store_" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~ToolStore() override { fs::remove_all(dir_); }
  std::string Store() const { return "'" + (dir_ / "prefs.db").string() + "'"; }
  fs::path dir_;
};

TEST(RandomTool, SeededSequencesAndTheBucket) {
  auto r = Tool("random rand 1 0 32768 4");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines.at(0)["values"], json::parse("[41, 18467, 6334, 26500]"));
  r = Tool("random ms 1 1");
  // The value can be read off the returned seed: 2745024 / 65536 is 41 and a fraction. It is also
  // the first number of the sequence above, which starts from the same seed 1.
  EXPECT_EQ(r.lines.at(0), json::parse(R"({"values": [41], "seed": 2745024})"));
  EXPECT_EQ(Tool("random unique abc 10").lines.at(0), json::parse(R"({"index": 4})"));
  // A word in place of a number, a negative count and an unknown subcommand are refused alike,
  // with 2.
  for (const char* bad : {"random rand x 0 1 1", "random ms 1 -1", "random unique abc ten", "random nothing"})
    EXPECT_EQ(Tool(bad).code, 2) << bad;
}

TEST(LocTool, LookUpShowsTablesTextsAndMisses) {
  const auto r = Tool("loc lookup Japanese LEVEL 'Fill up the blank!' nokey --resources " + kResources);
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[0]["tables"][0]["name"], "Localization/game_texts.json");
  EXPECT_EQ(r.lines[0]["tables"][0]["languages"], json::parse(R"(["English", "Japanese"])"));
  EXPECT_EQ(r.lines[1]["text"], "レベル");
  EXPECT_EQ(r.lines[1]["stored"], true);
  EXPECT_EQ(r.lines[2]["shown"], "空いているマスを埋めよう！");
  // A missing key is no failure of the command: the key itself comes back as the text, stored is
  // false and the log names it, while the exit code stays 0.
  EXPECT_EQ(r.lines[3]["text"], "nokey");
  EXPECT_EQ(r.lines[3]["stored"], false);
  EXPECT_THAT(r.lines[3]["log"].dump(), ::testing::HasSubstr("LocalizationString Not Found: nokey"));
  EXPECT_EQ(Tool("loc lookup Klingon LEVEL").code, 2);
  EXPECT_EQ(Tool("loc lookup English LEVEL --resources /no/such/folder").code, 2);
}

TEST_F(ToolStore, LocLanguageSavesTheChangeAndLocaleInitFollowsTheDevice) {
  // On an empty store the device's language is taken first and the change follows, so two notices
  // are expected, each a pair of the old and the new language.
  auto r = Tool("loc language --store " + Store() + " --system English --change Japanese");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.lines.at(0), json::parse(R"({"language": "Japanese", "saved": 22,
      "notified": [["Unknown", "English"], ["English", "Japanese"]]})"));
  // The run before left Japanese in the store, so it is what the start announces. Changing to the
  // language already in use adds no second notice.
  r = Tool("loc language --store " + Store() + " --change Japanese");
  EXPECT_EQ(r.lines.at(0)["notified"], json::parse(R"([["Unknown", "Japanese"]])")) << "the saved language";
  // Removes the saved choice, which would otherwise win over the device's language in the next
  // run. Following the device is not saved as a choice, hence the null.
  fs::remove(dir_ / "prefs.db");
  r = Tool("loc language --store " + Store() + " --system Japanese --locale-init --resources " + kResources);
  EXPECT_EQ(r.lines.at(0), json::parse(R"({"language": "Japanese", "saved": null,
      "notified": [["Unknown", "Japanese"]]})"));
  EXPECT_EQ(Tool("loc language --store " + Store() + " --change Elvish").code, 2);
  EXPECT_EQ(Tool("loc language --store " + Store() + " --resources /no/such/folder").code, 2);
}

TEST_F(ToolStore, SoundTraceFollowsChannelsMusicAndSettings) {
  // Ten tokens give ten lines. The cap of 1 comes before the two plays, so that the second one,
  // while the first still sounds, exceeds it and is logged instead of getting a channel.
  auto r = Tool("sound trace --store " + Store() + " --resources " + kResources +
                " --set-int Sound.enableSFX=1 --script 'cap:connect:1 play:connect play:connect bgm:main_BGM w0.6 "
                "vol:bgm:0.5 music:off w0.6 vibrate:25 play:nothing'");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 10u);
  EXPECT_EQ(r.lines[1]["channels"][0]["name"], "connect_0");
  EXPECT_EQ(r.lines[1]["channels"][0]["playing"], true);
  EXPECT_THAT(r.lines[2]["log"].dump(), ::testing::HasSubstr("ChannelCount(1) for clip[connect] exceeded"));
  EXPECT_EQ(r.lines[3]["music"], json::parse(R"(["main_BGM"])"));
  // Compared with a tolerance, as the time need not come out as exactly 0.6.
  EXPECT_NEAR(r.lines[4]["t"].get<double>(), 0.6, 1e-5);
  EXPECT_EQ(r.lines[4]["channels"][1]["playing"], true);
  EXPECT_EQ(r.lines[5]["settings"]["volumeBGM"], 0.5);
  // Channel 0 was taken by connect, so the music is on channel 1. It is read after the wait of 0.6
  // seconds, because the music fades out and does not stop at once.
  EXPECT_EQ(r.lines[7]["channels"][1]["playing"], false) << "music off fades it out";
  EXPECT_EQ(r.lines[8]["vibrations"], json::parse("[25]"));
  EXPECT_THAT(r.lines[9]["log"].dump(), ::testing::HasSubstr("Can't_found_audio_clip_-_nothing"));
  // A second run on the same store: w0 lets no time pass and is there to get a line with the
  // settings, which must be those left by music:off and vol:bgm:0.5.
  r = Tool("sound trace --store " + Store() + " --resources " + kResources + " --script 'w0'");
  EXPECT_EQ(r.lines.at(0)["settings"]["bgm"], false) << "the store was saved";
  EXPECT_EQ(r.lines.at(0)["settings"]["volumeBGM"], 0.5);
  for (const char* bad : {"--script 'bogus'", "--script 'cap:connect:x'", "--script 'vol:loud:1'",
                          "--script 'w1' --resources /no/such/folder", "--script 'w1' --set-int nonumber"})
    EXPECT_EQ(Tool(std::string("sound trace ") + bad).code, 2) << bad;
}

}  // namespace
