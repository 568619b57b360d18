/*
 * Writes small comma-separated string tables to a temporary directory, opens a world that reads
 * its resources from there, and checks the chosen locale, the texts found and the warnings logged.
 * The tables are written before the world is opened. The language is set right after that, before
 * the first lookup, because the choice is then kept for the life of the world.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "presentation/services/locale.h"
#include "tests/foundation/log_capture.h"

namespace {

namespace fs = std::filesystem;
using engine::SystemLanguage;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LocaleTest : public ::testing::Test {
 protected:
  LocaleTest() {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("locale_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~LocaleTest() override {
    // The world goes first, because its resources root is the directory removed next.
    world_.reset();
    fs::remove_all(dir_);
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // world reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  void Open(SystemLanguage language) {
    // The old world is destroyed before the new one is built, so two never exist at once.
    world_.reset();
    engine::World::Options o;
    o.resourcesRoot = dir_;
    world_ = std::make_unique<engine::World>(o);
    engine::Application::Settings().systemLanguage = language;
  }
  std::vector<std::string> Lines(const std::string& part) { return log_.From(part); }

  fs::path dir_;
  testutil::LogCapture log_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(LocaleTest, ChoosesTheRowOfTheDeviceLanguage) {
  Write("platformCommonText.txt", "label,ok,cancel\nEN,OK,Cancel\nSE,Ja,Avbryt\nDK,Ja,Annuller\nNO,Ja,Avbryt\nDE,Ja,Abbrechen\n");
  const struct {
    SystemLanguage language;
    const char* name;
    const char* cancel;
  } cases[] = {
      {SystemLanguage::Norwegian, "NO", "Avbryt"}, {SystemLanguage::Swedish, "SE", "Avbryt"},
      {SystemLanguage::Danish, "DK", "Annuller"},  {SystemLanguage::German, "DE", "Abbrechen"},
      {SystemLanguage::French, "EN", "Cancel"},
  };
  for (const auto& c : cases) {
    // A new world for each case is what makes the locale be chosen again.
    Open(c.language);
    EXPECT_EQ(Locale::name(), c.name);
    EXPECT_EQ(Locale::GetString("cancel"), c.cancel) << c.name;
  }
  // The locale is chosen once per world.
  engine::Application::Settings().systemLanguage = SystemLanguage::German;
  // The last world was opened in French, which falls back to EN, and the later switch to German
  // does not change it.
  EXPECT_EQ(Locale::current(), LocaleType::EN);
}

TEST_F(LocaleTest, BothTablesAreReadAndAMissingOneOnlyWarns) {
  Write("StringTable.txt", "label,title\nEN,Pipes\n");
  Open(SystemLanguage::English);
  EXPECT_EQ(Locale::GetString("title"), "Pipes");
  // A key without a text comes back as the key itself.
  EXPECT_EQ(Locale::GetString("absent"), "absent");
  EXPECT_THAT(Lines("stringTable ["), ElementsAre("stringTable [platformCommonText] not found"));
  EXPECT_FALSE(Locale::LoadStringTable("other"));
}

TEST_F(LocaleTest, WithoutARowForTheLocaleTheLastRowReadIsUsed) {
  // Reading stops at the empty line, so "SE" is the last row read.
  Write("StringTable.txt", "label,title\nEN,Pipes\nSE,Ror\n\nNO,Never\n");
  Open(SystemLanguage::German);
  // The table has no DE row, and the fallback is the last row read, not the EN row.
  EXPECT_EQ(Locale::GetString("title"), "Ror");
}

TEST_F(LocaleTest, RowsThatDoNotMatchTheHeader) {
  Write("platformCommonText.txt", "label,a,b,c\nEN,A\n");
  Write("StringTable.txt", "label,d\nEN,D,extra,more\n");
  Open(SystemLanguage::English);
  EXPECT_EQ(Locale::GetString("a"), "A");
  EXPECT_EQ(Locale::GetString("b"), "b");
  EXPECT_EQ(Locale::GetString("d"), "D");
  EXPECT_EQ(Locale::GetString("extra"), "extra");
  // Each table reports just its first mismatch: "c" is missing as well and "more" is also surplus,
  // but neither is logged. Cells before the mismatch are still stored.
  EXPECT_THAT(Lines("Miss match"), ElementsAre("Miss match Locale String Table : b",
                                               "Miss match Locale String Table : extra"));
}

TEST_F(LocaleTest, ARepeatedKeyKeepsTheLaterTextWithAWarning) {
  Write("platformCommonText.txt", "label,ok\nEN,First\n");
  Write("StringTable.txt", "label,ok,ok\nEN,Second,Third\n");
  Open(SystemLanguage::English);
  EXPECT_EQ(Locale::GetString("ok"), "Third");
  // One warning for "Second" replacing the text of the other table, and one for "Third" replacing
  // "Second" within the same row.
  EXPECT_EQ(Lines("repeated key").size(), 2u);
}

TEST_F(LocaleTest, AHeaderWithoutRowsAddsNothing) {
  Write("platformCommonText.txt", "label,ok\n");
  Write("StringTable.txt", "");
  Open(SystemLanguage::English);
  EXPECT_EQ(Locale::GetString("ok"), "ok");
  // The single line belongs to the table with a header and no row; the completely empty table logs
  // no mismatch.
  EXPECT_THAT(Lines("Miss match"), ElementsAre("Miss match Locale String Table : ok"));
}

}  // namespace
