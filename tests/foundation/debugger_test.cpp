/*
 * Drives the static Debugger together with the engine log and compares two outputs: the captured
 * log lines and the records passed to the OnSendAllowedLog hook. A Debugger message gets a thread
 * prefix, and the current level decides whether it is written locally. The hook ignores that
 * level, but receives a record only when a gate is installed and does not block. The gate's answer
 * depends on the country and the stored terms, so tests that expect hook records call InstallGate
 * first.
 */
#include "foundation/runtime/debugger.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/threads.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/colored_debug.h"
#include "foundation/runtime/debugger_initializer.h"
#include "foundation/runtime/native_interface.h"
#include "log_capture.h"

namespace {

using ZarnPlatform::Diagnostics::ColoredDebug;
using ZarnPlatform::Diagnostics::DebugColor;
using ZarnPlatform::Diagnostics::Debugger;
using ZarnPlatform::Diagnostics::LogLevel;

// Takes the place of the native side, so that a test chooses the country the gate sees.
struct Country : NativeInterfaceBase {
  std::string code;
  explicit Country(std::string c) : code(std::move(c)) {}
  std::string GetCurrentLocaleID() override { return code; }
};

class DebuggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed four-line stack makes traces exact: assertions drop the first two lines and keep
    // frame2 and frame3.
    engine::Log::SetStackTraceProvider([] { return std::string("frame0\nframe1\nframe2\nframe3"); });
    // Worker threads can call this as well, so it appends under the mutex.
    Debugger::OnSendAllowedLog().Add({nullptr, "hook"}, [this](LogLevel level, std::string text) {
      std::lock_guard lock(mutex);
      hook.push_back({level, text});
    });
  }
  void TearDown() override { engine::Log::SetStackTraceProvider(nullptr); }
  // The country goes in before the initializer, so the gate can read a locale from the first time
  // it is asked.
  void InstallGate(const std::string& country) {
    NativeInterface::SetImpl(std::make_shared<Country>(country));
    Debugger::SetDebuggerInitializer(std::make_shared<ZarnPlatform::Core::DebuggerInitializer>());
  }
  // Returns a copy taken under the lock, so callers can compare it while other threads may still
  // append.
  std::vector<std::pair<LogLevel, std::string>> Hook() {
    std::lock_guard lock(mutex);
    return hook;
  }

  // Declared before the world, so capturing starts before the world is built and lasts until after
  // it is destroyed.
  testutil::LogCapture log;
  engine::World world;
  std::mutex mutex;
  std::vector<std::pair<LogLevel, std::string>> hook;
};

// The prefix has two forms: T with the managed thread id, for workers and for any thread while the
// main thread is unknown, and M with the frame count on the main thread. Two ticks come before the
// second message, hence M|2|.
TEST_F(DebuggerTest, PrefixNamesMainThreadFrameOrWorkerId) {
  Debugger::Info("before");  // the main thread is not known yet
  Debugger::OnRuntimeMethodLoad();
  world.Tick(0.1f);
  world.Tick(0.1f);
  Debugger::Info("main");
  int workerId = 0;
  // Joining at once fixes the order of the lines and makes workerId readable afterwards.
  std::thread([&] {
    workerId = engine::ManagedThreadId();
    Debugger::Info("worker");
  }).join();
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "T" + std::to_string(engine::ManagedThreadId()) + "|before");
  EXPECT_EQ(lines[1], "M|2|main");
  EXPECT_EQ(lines[2], "T" + std::to_string(workerId) + "|worker");
}

TEST_F(DebuggerTest, LevelsGateLocalWritesButNotTheHook) {
  InstallGate("KR");
  Debugger::OnRuntimeMethodLoad();
  ASSERT_EQ(Debugger::CurrentLogLevel(), LogLevel::Info) << "local logging is off";
  Debugger::Verbose("quiet");
  Debugger::Debug("quieter");
  Debugger::Warning("loud");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"M|0|loud"}));
  // The hook gets all three messages, including the two that were not written locally, and with
  // the same prefix form.
  EXPECT_EQ(Hook(), (std::vector<std::pair<LogLevel, std::string>>{{LogLevel::Verbose, "M|0|quiet"},
                                                                   {LogLevel::Debug, "M|0|quieter"},
                                                                   {LogLevel::Warning, "M|0|loud"}}));

  Debugger::SetEnableLocalLog(true);
  EXPECT_EQ(Debugger::CurrentLogLevel(), LogLevel::Verbose);
  Ombrix::Diagnostics::Debugger::Log("common");
  EXPECT_EQ(log.lines().back(), "M|0|common");
  // Info is the level that plain engine log lines map to, which is how this message reaches the
  // hook.
  EXPECT_EQ(Hook().back(), (std::pair<LogLevel, std::string>{LogLevel::Info, "M|0|common"}))
      << "through the engine log";
}

TEST_F(DebuggerTest, AThreadOutsideEveryWorldObeysTheLevelAndReachesTheHook) {
  InstallGate("KR");
  Debugger::OnRuntimeMethodLoad();
  ASSERT_EQ(Debugger::CurrentLogLevel(), LogLevel::Info) << "local logging is off";
  Debugger::Verbose("main");  // the gate answers on the main thread; other threads get that answer
  // Empties both records, so that the full comparisons below see the thread's messages alone.
  log.Clear();
  {
    std::lock_guard lock(mutex);
    hook.clear();
  }
  int sdk = 0;
  std::thread([&] {
    // The thread opens no World::Scope, so the level check, the prefix and the hook must all work
    // without a current world.
    ASSERT_EQ(engine::World::CurrentOrNull(), nullptr);
    sdk = engine::ManagedThreadId();
    Debugger::Verbose("sdk quiet");
    Debugger::Warning("sdk loud");
  }).join();
  const std::string t = "T" + std::to_string(sdk) + "|";
  EXPECT_EQ(log.lines(), (std::vector<std::string>{t + "sdk loud"}));
  EXPECT_EQ(Hook(), (std::vector<std::pair<LogLevel, std::string>>{{LogLevel::Verbose, t + "sdk quiet"},
                                                                   {LogLevel::Warning, t + "sdk loud"}}));
}

// The fixture has subscribed a hook, but with no gate installed neither a Debugger message nor a
// direct engine line gets to it.
TEST_F(DebuggerTest, NoGateMeansNoHook) {
  Debugger::Verbose("x");
  engine::Log::Warning("y");
  EXPECT_TRUE(Hook().empty());
}

TEST_F(DebuggerTest, AssertionLogsUnderscoredMessageAndTrimmedStack) {
  InstallGate("KR");
  Debugger::OnRuntimeMethodLoad();
  Debugger::Assert(true, "never shown");
  Debugger::Assert(false, "three word message");
  // Spaces in the message become underscores, and the stack follows without its first two lines.
  // Unlike other messages, an assertion carries no thread prefix.
  const std::string expected = "[ASSERT]_three_word_message\nframe2\nframe3";
  ASSERT_EQ(log.lines(), (std::vector<std::string>{expected}));
  EXPECT_EQ(log.types(), (std::vector<engine::LogType>{engine::LogType::Error}));
  // One failure gives two records with the same text: the local line is an engine Error and
  // arrives as such, and a separate Assert record follows it.
  EXPECT_EQ(Hook(), (std::vector<std::pair<LogLevel, std::string>>{{LogLevel::Error, expected},
                                                                   {LogLevel::Assert, expected}}));
}

// Skipping two lines of a shorter trace still leaves text: a single line stays whole, and of two
// lines the last one remains.
TEST_F(DebuggerTest, StackTraceWithFewerLinesThanSkipped) {
  engine::Log::SetStackTraceProvider([] { return std::string("only"); });
  EXPECT_EQ(Debugger::BuildStackTrace(2), "only");
  engine::Log::SetStackTraceProvider([] { return std::string("a\nb"); });
  EXPECT_EQ(Debugger::BuildStackTrace(2), "b");
}

TEST_F(DebuggerTest, SilentLevelAssertStillReachesTheHook) {
  InstallGate("KR");
  // Silent stops the local line and with it the Error record that line would have caused, which
  // leaves just the Assert record.
  Debugger::SetCurrentLogLevel(LogLevel::Silent);
  Debugger::Assert(false, "gone");
  EXPECT_TRUE(log.lines().empty());
  ASSERT_EQ(Hook().size(), 1u);
  EXPECT_EQ(Hook()[0], (std::pair<LogLevel, std::string>{LogLevel::Assert, "[ASSERT]_gone\nframe2\nframe3"}));
}

TEST_F(DebuggerTest, EngineLinesReachTheHookUnderMappedLevels) {
  InstallGate("KR");
  engine::Log::Warning("w");
  engine::Log::Write(engine::LogType::Exception, "boom");
  engine::Log::Info("plain");
  engine::Log::Error("bad");
  // Lines written straight to the engine log arrive without a thread prefix. Exception has no
  // level of its own and shares Assert.
  EXPECT_EQ(Hook(), (std::vector<std::pair<LogLevel, std::string>>{{LogLevel::Warning, "w"},
                                                                   {LogLevel::Assert, "boom"},
                                                                   {LogLevel::Info, "plain"},
                                                                   {LogLevel::Error, "bad"}}));
}

TEST_F(DebuggerTest, LogWithCategoryWritesNothing) {
  InstallGate("KR");
  // An Error would pass both the level and the open KR gate, so the empty outputs show that the
  // category path itself drops the message.
  Debugger::LogWithCategory("net", LogLevel::Error, "x");
  EXPECT_FALSE(Debugger::IsAllowedCategory("net"));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(Hook().empty());
}

// With DE and no stored answer, the gate must hold back every source alike: messages below and
// above the level, an assertion, a direct engine line and a worker thread.
TEST_F(DebuggerTest, ConsentRegionWithoutTermsBlocksEveryPath) {
  InstallGate("DE");
  Debugger::OnRuntimeMethodLoad();
  Debugger::Verbose("below");
  Debugger::Error("above");
  Debugger::Assert(false, "a");
  engine::Log::Warning("engine");
  std::thread([this] {
    engine::World::Scope scope(world);  // a worker names the world it logs for
    Debugger::Error("worker");
  }).join();
  EXPECT_TRUE(Hook().empty());

  // The next main-thread message makes the gate read the terms again, so agreement takes effect
  // without installing it anew.
  engine::PlayerPrefs::SetString("TOS_Agreed", "yes");
  Debugger::Error("agreed");
  EXPECT_EQ(Hook().back().second, "M|0|agreed");
  // A worker thread gets the answer last given on the main thread.
  std::thread([this] {
    engine::World::Scope scope(world);
    Debugger::Error("worker2");
  }).join();
  // The prefix contains the worker's thread id, which is not kept here, so the check looks for the
  // end of the text.
  EXPECT_NE(Hook().back().second.find("|worker2"), std::string::npos);
}

TEST_F(DebuggerTest, GateAnswersTheRegionAndTermsTable) {
  struct Case {
    const char* country;
    const char* tos;
    bool blocked;
  };
  // Blocking takes both a consent region and terms other than yes. The country is compared
  // case-sensitively: with the same empty terms DE is blocked and de is not.
  for (Case c : {Case{"DE", "", true}, Case{"BR", "no", true}, Case{"GB", "yes", false},
                 Case{"KR", "", false}, Case{"de", "", false}}) {
    SCOPED_TRACE(c.country);
    NativeInterface::SetImpl(std::make_shared<Country>(c.country));
    engine::PlayerPrefs::SetString("TOS_Agreed", c.tos);
    EXPECT_EQ(ZarnPlatform::Core::DebuggerInitializer().IsDebuggerBlocked(), c.blocked);
  }
}

TEST_F(DebuggerTest, LevelMappingsBothWays) {
  using M = ZarnPlatform::Diagnostics::LogLevelMethods;
  EXPECT_EQ(M::FromLogType(engine::LogType::Error), LogLevel::Error);
  EXPECT_EQ(M::FromLogType(engine::LogType::Assert), LogLevel::Assert);
  EXPECT_EQ(M::FromLogType(engine::LogType::Warning), LogLevel::Warning);
  EXPECT_EQ(M::FromLogType(engine::LogType::Log), LogLevel::Info);
  EXPECT_EQ(M::FromLogType(engine::LogType::Exception), LogLevel::Assert);
  // A value outside the known types falls back to Verbose instead of throwing.
  EXPECT_EQ(M::FromLogType(static_cast<engine::LogType>(9)), LogLevel::Verbose);
  // There are fewer engine types than levels, so a round trip loses detail: Verbose becomes Log,
  // and Log comes back as Info.
  for (auto l : {LogLevel::Verbose, LogLevel::Debug, LogLevel::Info, LogLevel::Silent})
    EXPECT_EQ(M::ToLogType(l), engine::LogType::Log);
  EXPECT_EQ(M::ToLogType(LogLevel::Warning), engine::LogType::Warning);
  EXPECT_EQ(M::ToLogType(LogLevel::Error), engine::LogType::Error);
  EXPECT_EQ(M::ToLogType(LogLevel::Assert), engine::LogType::Assert);
}

TEST_F(DebuggerTest, ColoredDebugWritesColouredLinesWithOptionalPrefix) {
  InstallGate("KR");
  ColoredDebug::Log("hi", DebugColor::Orange);
  ColoredDebug::SetEnablePrefix(true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("ColoredDebug_EnablePrefix"), 1);
  ColoredDebug::Log("there", "123456");
  ColoredDebug::SetPrefix(">>");
  ColoredDebug::Log("again", DebugColor::Lime);
  // Once enabled, the prefix is a line of its own in the colour of the message after it. Three
  // calls therefore give five lines: one without a prefix, then two pairs.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "<color=#FAD656>hi</color>", "<color=#123456>#####################</color>",
                             "<color=#123456>there</color>", "<color=#00FF22>>></color>",
                             "<color=#00FF22>again</color>"}));
  EXPECT_EQ(ColoredDebug::GetHtmlColorCode(DebugColor::Cyan), "00FFFF");
  EXPECT_EQ(ColoredDebug::GetHtmlColorCode(DebugColor::Red), "D77265");
  try {
    // 7 has no colour code, and the lookup must throw rather than return a default.
    ColoredDebug::GetHtmlColorCode(static_cast<DebugColor>(7));
    FAIL() << "no throw";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "color");
  }
}

}  // namespace
