/*
 * Writes small JSON resources into a temporary folder and checks what typed configuration lookups
 * make of them. The fixture owns a world rooted at that folder and collects the log lines, so a
 * test can check both the returned value and what was reported. The configuration is read on a
 * lookup and then stays loaded, so a test writes its resource before the first successful lookup.
 * Synchronous lookups answer at once, while asynchronous ones need the world to be ticked until
 * their task is done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/task/task.h"
#include "foundation/config/configuration.h"

namespace {

using ZarnModule::ConfigurationSystem::Configuration;

class ConfigurationTest : public ::testing::Test {
 protected:
  static engine::World::Options Options() {
    engine::World::Options o;
    // The process id keeps test processes that run at the same time out of each other's folder.
    // The folder is emptied first because an earlier process may have had the same id.
    o.resourcesRoot = std::filesystem::temp_directory_path() / ("configuration_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(o.resourcesRoot);
    std::filesystem::create_directories(o.resourcesRoot);
    return o;
  }
  ConfigurationTest() : world(Options()) {
    engine::Log::SetSink([this](engine::LogType type, const std::string& text) { lines.push_back({type, text}); });
  }
  ~ConfigurationTest() override {
    // The sink captures this and appends to lines. Lines is declared after world and so is
    // destroyed before it, which means a message logged while the world shuts down would reach a
    // dead vector if the sink were still set.
    engine::Log::SetSink(nullptr);
    std::filesystem::remove_all(world.options().resourcesRoot);
  }
  void WriteResource(const std::string& json) {
    std::ofstream(world.options().resourcesRoot / "zarnmodule.configuration.json") << json;
  }
  // Ticks the fixture's world until the task is done or the limit of 10 is reached, then hands out
  // the result. The task must therefore belong to that world and not to another one.
  template <class T>
  T Await(engine::Task<T> task) {
    world.TickUntil([&] { return task.IsDone(); }, 10);
    return task.Result();
  }
  // Counts the lines that contain the text, not its occurrences, so a line that holds it twice
  // adds one.
  int Count(const std::string& part) const {
    int n = 0;
    for (auto& [t, text] : lines) n += text.find(part) != std::string::npos;
    return n;
  }
  engine::World world;
  std::vector<std::pair<engine::LogType, std::string>> lines;
};

TEST_F(ConfigurationTest, NoResourceGivesDefaults) {
  EXPECT_TRUE(Configuration::Get<bool>("autoLoadFontAsset", true));
  {
    engine::World fresh(world.options());  // the asynchronous load, with nothing loaded yet
    auto task = Configuration::GetAsync<float>("StoreupdateTimeoutSeconds", -1.0f);
    fresh.TickUntil([&] { return task.IsDone(); }, 10);
    EXPECT_EQ(task.Result(), -1.0f);
  }
  for (auto& [type, text] : lines) EXPECT_EQ(type, engine::LogType::Log) << "a missing resource is no error: " << text;
}

TEST_F(ConfigurationTest, ValuesConvertToTheRequestedType) {
  // The resource mixes numbers, texts, booleans, null and containers, so that each lookup below
  // exercises one conversion or one refusal.
  WriteResource(R"({"StoreupdateTimeoutSeconds": 12, "storeupdatechecker_autoinit": "false", "half": 2.5,
                    "oddhalf": 3.5, "neg": -2.5, "num": "42", "flag": 1, "yes": " True ", "pi": 3.25,
                    "big": 3000000000, "text": "a b", "on": true, "f": "1.5e1", "bad": "12x", "nul": null,
                    "nested": {"a": 1}, "list": [1], "huge": 1e39})");
  EXPECT_EQ(Configuration::Get<float>("StoreupdateTimeoutSeconds", -1.0f), 12.0f);
  EXPECT_FALSE(Configuration::Get<bool>("storeupdatechecker_autoinit", true));
  struct IntCase {
    const char* key;
    int expected;
  };
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. 3000000000
  // lies above the int maximum of 2147483647, so it yields the default -7, as do the half-numeric
  // text "12x", null and a missing key.
  for (auto [key, expected] : {IntCase{"half", 2}, {"oddhalf", 4}, {"neg", -2}, {"num", 42}, {"flag", 1},
                               {"on", 1}, {"big", -7}, {"bad", -7}, {"nul", -7}, {"missing", -7}}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Configuration::Get<int>(key, -7), expected);
  }
  EXPECT_TRUE(Configuration::Get<bool>("flag", false));
  EXPECT_TRUE(Configuration::Get<bool>("yes", false));
  EXPECT_FALSE(Configuration::Get<bool>("text", false));
  EXPECT_EQ(Configuration::Get<float>("f", 0.0f), 15.0f);
  EXPECT_EQ(Configuration::Get<std::string>("pi", ""), "3.25");
  EXPECT_EQ(Configuration::Get<std::string>("on", ""), "True");
  EXPECT_EQ(Configuration::Get<std::string>("num", ""), "42");
  EXPECT_EQ(Configuration::Get<std::string>("nested", "d"), "d");
  EXPECT_EQ(Configuration::Get<float>("list", 0.5f), 0.5f);
  EXPECT_EQ(Configuration::Get<float>("huge", 0.5f), 0.5f) << "beyond the float range";
}

TEST_F(ConfigurationTest, NullGivesDefaultAndOneLineNamingTheType) {
  WriteResource(R"({"autoLoadFontAsset": null})");
  EXPECT_TRUE(Configuration::Get<bool>("autoLoadFontAsset", true));
  EXPECT_EQ(Count("bool로 캐스팅에 실패했습니다 >> key : autoLoadFontAsset, value : "), 1);
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(ConfigurationTest, MissingKeyIsNotWrittenBack) {
  WriteResource(R"({"a": 1})");
  EXPECT_EQ(Configuration::Get<int>("b", 3), 3);
  // The second default differs from the first, so a stored 3 would show up here. Set likewise
  // returns 0 and leaves the key missing, which the lookup with 5 confirms.
  EXPECT_EQ(Configuration::Get<int>("b", 4), 4);
  EXPECT_EQ(Configuration::Set<int>("b", 9), 0);
  EXPECT_EQ(Configuration::Get<int>("b", 5), 5);
}

TEST_F(ConfigurationTest, UnsupportedTypeGivesDefaultAndLoadsNothing) {
  WriteResource(R"({"k": 1.5})");
  EXPECT_EQ(Configuration::Get<double>("k", 7.0), 7.0);
  EXPECT_EQ(Await(Configuration::GetAsync<long>("k", 3L)), 3L);
  // The type is refused before the resource is read, so neither the double nor the long lookup has
  // loaded anything.
  EXPECT_FALSE(Configuration::IsLoaded());
  EXPECT_EQ(Count("는 지원되지 않습니다! Dictionary의 기본 타입만 쓸 수 있습니다"), 2);
}

TEST_F(ConfigurationTest, UnparsableResourceFailsThatLookupAndIsReadAgain) {
  // The first text is complete but its number exceeds the double range; the second breaks off
  // before the value.
  for (const std::string text : {"{\"a\": 1e400}", "{\"a\": "}) {
    WriteResource(text);
    EXPECT_EQ(Configuration::Get<int>("a", 1), 1);
    EXPECT_EQ(Count(text + "을 json 역직렬화할 수 없습니다."), 1);
    EXPECT_FALSE(Configuration::IsLoaded());
  }
  auto failing = Configuration::GetAsync<int>("a", 1);
  world.TickUntil([&] { return failing.IsDone(); }, 10);
  EXPECT_TRUE(failing.IsFaulted()) << "the awaiter receives the failure";
  WriteResource(R"({"a": 2})");
  EXPECT_EQ(Await(Configuration::GetAsync<int>("a", 1)), 2);
  WriteResource(R"({"a": 3})");
  // The file now says 3, yet the answer stays 2, because the first successful load is kept.
  EXPECT_EQ(Configuration::Get<int>("a", 1), 2) << "loaded once, never reloaded";
}

TEST_F(ConfigurationTest, AsyncLookupLogsItsLoadTime) {
  ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
  ZarnPlatform::Diagnostics::Debugger::SetEnableLocalLog(true);
  WriteResource(R"({"storeupdatechecker_autoinit": false})");
  EXPECT_FALSE(Await(Configuration::GetAsync<bool>("storeupdatechecker_autoinit", true)));
  EXPECT_FALSE(Await(Configuration::GetAsync<bool>("storeupdatechecker_autoinit", true)));
  // The second lookup finds the configuration already loaded and still logs a time, hence two
  // lines.
  EXPECT_EQ(Count("Configuration LoadTime : "), 2);
}

}  // namespace
