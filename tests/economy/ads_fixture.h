#pragma once
// A world over a temporary resources folder and preference file, with the logger at Verbose.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/runtime/debugger.h"
#include "../foundation/log_capture.h"

namespace adstest {

class AdsWorld {
 public:
  explicit AdsWorld(const std::string& tag) {
    dir_ = std::filesystem::temp_directory_path() / ("ads_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Write("zarnplatform.configuration.json", R"({"storeType": "GoogleStore", "bundle": "com.test.pipes"})");
  }
  ~AdsWorld() {
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  void Remove(const std::string& name) { std::filesystem::remove(dir_ / name); }
  // A new world over the same folder and preference file (a restart of the application).
  engine::World& Open() {
    world_.reset();
    engine::World::Options o;
    o.resourcesRoot = dir_;
    o.prefsPath = dir_ / "prefs.db";
    world_ = std::make_unique<engine::World>(o);
    ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
    ZarnPlatform::Diagnostics::Debugger::SetCurrentLogLevel(ZarnPlatform::Diagnostics::LogLevel::Verbose);
    return *world_;
  }
  engine::World& world() { return *world_; }
  testutil::LogCapture log;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace adstest
