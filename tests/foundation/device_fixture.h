#pragma once
// A fresh world over a temporary resources folder (with a platform configuration of the test's
// choice), with the logger and engine log captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/world.h"
#include "log_capture.h"

namespace testutil {

inline std::filesystem::path TempFolder(const std::string& what) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = std::filesystem::temp_directory_path() /
             (what + "_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline engine::World::Options ResourcesAt(const std::filesystem::path& root) {
  engine::World::Options o;
  o.resourcesRoot = root;
  return o;
}

constexpr const char* kGoogleConfig =
    R"({"bundle": "com.ombrix.pipepuzzle", "storeType": "GoogleStore", "pubid": "ombrix", "storekey": "com.ombrix.pipepuzzle"})";

class DeviceTest : public ::testing::Test {
 protected:
  std::filesystem::path root = TempFolder("device");
  LogCapture log;
  engine::World world{ResourcesAt(root)};

  DeviceTest() { WriteConfig(kGoogleConfig); }
  ~DeviceTest() override { std::filesystem::remove_all(root); }

  void WriteConfig(const std::string& json) { std::ofstream(root / "zarnplatform.configuration") << json; }
  // Lines containing `part` (thread prefixes cut off).
  std::vector<std::string> Lines(const std::string& part) { return log.From(part); }
  bool Logged(const std::string& part) { return !log.From(part).empty(); }
};

}  // namespace testutil
