/*
 * Holds the shipped text tables against two other sources, the key list in keys.txt and the pack
 * texts in packs.txt. Each test makes a World rooted at the real resources, runs
 * LocalizationHelper::Initialize to load the tables, then asks the manager's table directly for
 * the English and Japanese text. Going to the table matters, since GetString falls back to English
 * and would hide a missing Japanese text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "engine/core/world.h"
#include "foundation/runtime/debugger.h"
#include "presentation/services/localization_helper.h"
#include "tests/foundation/log_capture.h"

namespace {

namespace fs = std::filesystem;
using ZarnModule::Localization::DeviceLanguage;

const fs::path kResources = fs::path(PP_SOURCE_DIR) / "assets/Resources";

// The key list beside the tables: one key a line, a line break written as backslash-n.
std::vector<std::string> ListedKeys() {
  std::vector<std::string> keys;
  std::ifstream in(kResources / "Localization/keys.txt");
  for (std::string line; std::getline(in, line);) {
    std::string key;
    for (size_t i = 0; i < line.size(); ++i) {
      // Only a backslash directly followed by n becomes a line break, and the extra step skips the
      // n; any other backslash is kept. The four characters a, backslash, n, b thus become three.
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
        key += '\n';
        ++i;
      } else {
        key += line[i];
      }
    }
    keys.push_back(key);
  }
  return keys;
}

TEST(ShippedTexts, EveryListedKeyHasEnglishAndJapaneseAndNothingElseIsThere) {
  engine::World::Options o;
  o.resourcesRoot = kResources;
  engine::World world(o);
  ZarnPlatform::Diagnostics::Debugger::OnRuntimeMethodLoad();
  testutil::LogCapture log;
  LocalizationHelper::Initialize();
  EXPECT_THAT(log.From("Localization"), ::testing::IsEmpty()) << "every table reads cleanly";
  EXPECT_THAT(log.From("exception: stringKey"), ::testing::IsEmpty());

  const auto keys = ListedKeys();
  // An unreadable keys.txt yields an empty list, with which the loop over the keys would pass
  // without checking anything, so a minimum size is demanded first.
  ASSERT_GT(keys.size(), 50u);
  auto& manager = dynamic_cast<ZarnModule::Localization::BaseLocalizationManager&>(LocalizationHelper::Manager());
  const auto& table = manager.localizationString();
  for (const auto& key : keys)
    for (DeviceLanguage l : {DeviceLanguage::English, DeviceLanguage::Japanese}) {
      std::string text;
      EXPECT_TRUE(table.TryGetString(l, key, text)) << engine::ToString(l) << ": " << key;
      EXPECT_FALSE(text.empty()) << key;
    }
  std::set<std::string> listed(keys.begin(), keys.end());
  EXPECT_EQ(listed.size(), keys.size()) << "a key is listed twice";
  // The reverse direction: an entry in any language whose key is not listed fails, so a new text
  // needs its line in keys.txt too.
  for (const auto& [k, text] : table.strings) EXPECT_TRUE(listed.count(k.key)) << "not on the list: " << k.key;
}

// The pack texts of the shipped level sources, as the pack screens look them up (an unlock
// notice by its text with the digits made "{0}").
TEST(ShippedTexts, EveryPackTextOfTheLevelSourcesHasBothTexts) {
  std::ifstream in(fs::path(PP_SOURCE_DIR) / "assets/levels/MASTER/packs.txt");
  const auto packs = nlohmann::json::parse(in);
  engine::World::Options o;
  o.resourcesRoot = kResources;
  engine::World world(o);
  LocalizationHelper::Initialize();
  auto& table =
      dynamic_cast<ZarnModule::Localization::BaseLocalizationManager&>(LocalizationHelper::Manager()).localizationString();
  std::vector<std::string> keys;
  for (const auto& pack : packs) {
    // An absent or null field gives a JSON value that is no string and is skipped, so a pack may
    // leave these texts out.
    for (const char* field : {"title", "description"})
      if (pack.value(field, nlohmann::json()).is_string()) keys.push_back(pack[field]);
    for (const auto& t : pack.value("levelSceneTitle", nlohmann::json::array())) keys.push_back(t);
    // Each run of digits becomes one placeholder, so "Clear 120 levels" is looked up as "Clear {0}
    // levels".
    if (pack.value("unlockDescription", nlohmann::json()).is_string())
      keys.push_back(std::regex_replace(pack["unlockDescription"].get<std::string>(), std::regex("[0-9]+"), "{0}"));
  }
  ASSERT_FALSE(keys.empty());
  for (const auto& key : keys)
    for (DeviceLanguage l : {DeviceLanguage::English, DeviceLanguage::Japanese}) {
      std::string text;
      EXPECT_TRUE(table.TryGetString(l, key, text)) << engine::ToString(l) << ": " << key;
    }
}

}  // namespace
