#pragma once
// A world on a temporary preference store at a manual local time (UTC, no zone offset), with
// the engine log collected without the logger's frame prefix and the Java side's record at
// hand. Restart() saves and opens a new world on the same store.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "foundation/util/date_time.h"
#include "sdk/android/local_notification.h"
#include "tests/fixtures/temp_files.h"

namespace notifytest {

using engine::PlayerPrefs;
using foundation::DateTime;
using sdk::android::LocalNotification;

inline DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *DateTime::FromParts(y, mo, d, h, mi, s, 0, foundation::DateTimeKind::Local);
}

class NotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = fixtures::TestPath("notify", ".db");
    std::filesystem::remove(store_);
    engine::Log::SetSink([this](engine::LogType, const std::string& text) {
      std::string t = text;
      if (t.size() > 2 && t[0] == 'M' && t[1] == '|')
        if (auto bar = t.find('|', 2); bar != std::string::npos) t = t.substr(bar + 1);
      log.push_back(t);
    });
    Open();
  }
  void TearDown() override {
    world_.reset();
    engine::Log::SetSink(nullptr);
    std::filesystem::remove(store_);
  }
  // Local time now.
  void SetNow(DateTime local) { world_->clock().SetUtcNow(local.ToWallTime()); }
  void Restart() {
    const auto now = world_->clock().UtcNow();
    ASSERT_TRUE(PlayerPrefs::Save());
    world_.reset();
    Open();
    world_->clock().SetUtcNow(now);
  }
  virtual engine::World::Options WorldOptions() {
    engine::World::Options o;
    o.prefsPath = store_;
    return o;
  }
  bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
  size_t Count(const std::string& line) const { return std::count(log.begin(), log.end(), line); }
  LocalNotification& Java() { return LocalNotification::Current(); }
  // The Java calls as "regist <index> <title> <date>" and "unregist <index>"; cleared.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> out;
    for (const auto& c : Java().calls)
      out.push_back(c.method == "registNotification"
                        ? "regist " + std::to_string(c.index) + " " + c.title + " " + c.date
                        : "unregist " + std::to_string(c.index));
    Java().calls.clear();
    return out;
  }

  std::unique_ptr<engine::World> world_;
  std::filesystem::path store_;
  std::vector<std::string> log;

 private:
  void Open() {
    world_ = std::make_unique<engine::World>(WorldOptions());
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    SetNow(At(2025, 3, 5, 10, 0, 0));
  }
};

}  // namespace notifytest
