/*
 * Pins down the stored form of preference values and what a reader gets when an entry is missing
 * or unreadable. The prefs tests create a World, write through a helper or straight into
 * PlayerPrefs, and read back through the other side, so the stored text is checked as well as the
 * returned value. The CSV tests run on string streams, and the last test loads JSON resources from
 * a temporary folder.
 */
#include "foundation/prefs/player_prefs_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "foundation/prefs/csv_file.h"
#include "foundation/prefs/json_prefs.h"

namespace {

using engine::PlayerPrefs;
using foundation::DateTime;

// The result of FromParts is dereferenced without a check, so pass only parts that form a real
// date.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *DateTime::FromParts(y, mo, d, h, mi, s); }

TEST(PlayerPrefsUtil, BoolsAreIntOneOrAnAbsentKey) {
  engine::World world;
  PlayerPrefsUtil::SetBool("flag", true);
  EXPECT_EQ(PlayerPrefs::GetInt("flag", -1), 1);
  EXPECT_TRUE(PlayerPrefsUtil::GetBool("flag"));
  PlayerPrefsUtil::SetBool("flag", false);
  EXPECT_FALSE(PlayerPrefs::HasKey("flag")) << "false is never stored";
  // Setting false erased the key, so the default of true wins here. A caller cannot tell a flag
  // set to false from one that was never set.
  EXPECT_TRUE(PlayerPrefsUtil::GetBool("flag", true));
  EXPECT_FALSE(PlayerPrefsUtil::GetBool("flag"));
  PlayerPrefs::SetInt("legacy", 7);
  EXPECT_TRUE(PlayerPrefsUtil::GetBool("legacy", false)) << "any int other than 0 reads true";
}

TEST(PlayerPrefsUtil, DatesAreFixedInvariantText) {
  engine::World world;
  engine::Application::Settings().cultureName = "th-TH";  // must not leak into stored text
  // Under the Thai Buddhist calendar 2026 would be written as 2569, which is why the culture is
  // switched before the write.
  PlayerPrefsUtil::SetDateTime("d", At(2026, 1, 2, 3, 4, 5));
  EXPECT_EQ(PlayerPrefs::GetString("d"), "2026-01-02 03:04:05");
  EXPECT_EQ(PlayerPrefsUtil::GetDateTime("d"), At(2026, 1, 2, 3, 4, 5));
  EXPECT_EQ(PlayerPrefsUtil::GetDateTime("missing", At(2000, 1, 1)), At(2000, 1, 1));
  PlayerPrefs::SetString("bad", "1/2/2026 3:04:05 AM");
  EXPECT_FALSE(PlayerPrefsUtil::GetDateTime("bad")) << "only the fixed form reads";
  // The default stands in for a missing key only. Text that is present but unreadable gives no
  // value, even when a default was passed.
  EXPECT_FALSE(PlayerPrefsUtil::GetDateTime("bad", At(2000, 1, 1)));
  EXPECT_FALSE(PlayerPrefsUtil::GetDateTime("missing")) << "a missing key is the empty text";
}

TEST(PlayerPrefsUtil, TypedAndCachedHandles) {
  engine::World world;
  IntPlayerPrefs i{"i"};
  EXPECT_EQ(i.Get(4), 4);
  i.Set(6);
  EXPECT_EQ(i.Get(4), 6);
  StringPlayerPrefs{"s"}.Set("t");
  EXPECT_EQ(StringPlayerPrefs{"s"}.Get("d"), "t");
  EXPECT_EQ(FloatPlayerPrefs{"f"}.Get(1.5f), 1.5f);

  DateTimePlayerPrefs d{"when", At(1999, 9, 9)};
  EXPECT_EQ(d.Get(), At(1999, 9, 9));
  d.Set(At(2026, 12, 25, 18, 0, 1));
  // This handle writes month first, while SetDateTime writes year first, so one key should keep to
  // one of the two.
  EXPECT_EQ(PlayerPrefs::GetString("when"), "12/25/2026 18:00:01");
  EXPECT_EQ(d.Get(), At(2026, 12, 25, 18, 0, 1));
  PlayerPrefs::SetString("when", "garbage");
  // Here unreadable text does fall back to the default, unlike in PlayerPrefsUtil::GetDateTime.
  EXPECT_EQ(d.Get(), At(1999, 9, 9));

  EXPECT_EQ(PlayerPrefsCacher::GetInt("c", 5), 5);
  EXPECT_EQ(PlayerPrefsCacher::GetInt("c", 9), 5) << "the first read is cached, default included";
  PlayerPrefs::SetInt("c", 11);
  // The handle sees the 5 that PlayerPrefsCacher cached, so the cache is shared by key and not
  // held per handle.
  EXPECT_EQ(CachedIntPlayerPrefs{"c"}.Get(0), 5) << "writes by other means are not seen";
  CachedIntPlayerPrefs{"c"}.Set(12);
  EXPECT_EQ(PlayerPrefs::GetInt("c"), 12);
  // Forgets the cached values, so the next read goes to the store and finds the 13 written
  // directly.
  PlayerPrefsCacher::Clear();
  PlayerPrefs::SetInt("c", 13);
  EXPECT_EQ(PlayerPrefsCacher::GetInt("c", 0), 13);
  CachedDateTimePlayerPrefs cd{"cd", At(2001, 1, 1)};
  EXPECT_EQ(cd.Get(), At(2001, 1, 1));
  cd.Set(At(2026, 5, 6, 7, 8, 9));
  EXPECT_EQ(cd.Get(), At(2026, 5, 6, 7, 8, 9));
}

struct Item {
  std::string id;
  int count = 0;
  friend bool operator==(const Item&, const Item&) = default;
};
// The JSON library finds this pair by argument-dependent lookup, so both functions must stay in
// the namespace of Item.
void to_json(nlohmann::json& j, const Item& i) { j = {{"id", i.id}, {"count", i.count}}; }
void from_json(const nlohmann::json& j, Item& i) {
  // at() throws when a field is missing, so an incomplete object fails to convert instead of
  // passing with a default value.
  j.at("id").get_to(i.id);
  j.at("count").get_to(i.count);
}

TEST(JsonPrefs, KeepsOneValueUnderOneKey) {
  engine::World world;
  JsonPlayerPrefs<Item> p("item");
  EXPECT_EQ(p.Get({"none", 0}), (Item{"none", 0}));
  EXPECT_FALSE(p.cache) << "a default is not cached";
  p.Set({"coin", 3});
  // The library sorts object keys by default, so count comes before id although to_json lists id
  // first.
  EXPECT_EQ(PlayerPrefs::GetString("item"), R"({"count":3,"id":"coin"})");
  JsonPlayerPrefs<Item> again("item");
  EXPECT_EQ(again.Get({}), (Item{"coin", 3}));
  PlayerPrefs::SetString("broken", "{not json");
  JsonPlayerPrefs<Item> broken("broken");
  EXPECT_EQ(broken.Get({"d", 1}), (Item{"d", 1}));
  EXPECT_EQ(PlayerPrefs::GetString("broken"), "{not json") << "the stored text is kept";
  // None of these may be squeezed into an int: 1e10 is out of range, 2.9 has a fraction, true is
  // not a number and 1e400 exceeds even a double. A plain library conversion would turn 2.9 into 2
  // and true into 1.
  for (const char* text : {"1e10", "2.9", "true", "1e400"}) {
    PlayerPrefs::SetString("number", text);
    JsonPlayerPrefs<int> number("number");
    EXPECT_EQ(number.Get(-1), -1) << text;
    EXPECT_EQ(PlayerPrefs::GetString("number"), text);
  }
}

TEST(CsvFile, ReaderCases) {
  std::istringstream in(
      "a,\"b, with comma\",c\n"
      "\"say \"\"hi\"\"\",x\n"
      "line\\nbreak,y,\n"
      ",lead\n"
      "\n"
      "after,empty\n");
  CsvFileReader reader(in);
  CsvRow row;
  ASSERT_TRUE(reader.ReadRow(row));
  EXPECT_EQ(row, (CsvRow{"a", "b, with comma", "c"}));
  ASSERT_TRUE(reader.ReadRow(row));
  EXPECT_EQ(row, (CsvRow{"say \"hi\"", "x"})) << "a doubled quote is one quote; the row shrinks";
  ASSERT_TRUE(reader.ReadRow(row));
  EXPECT_EQ(row, (CsvRow{"line\nbreak", "y"})) << "backslash-n is a line break; no trailing empty field";
  ASSERT_TRUE(reader.ReadRow(row));
  EXPECT_EQ(row, (CsvRow{"", "lead"}));
  // A false result does not have to mean the end of the input: one more row follows the empty
  // line.
  EXPECT_FALSE(reader.ReadRow(row)) << "an empty line ends the reading";
}

// A comma or a quote makes the writer quote the field, while a line break is escaped instead, so a
// row takes up one physical line. LineText holds that line without its final newline.
TEST(CsvFile, WriterQuotesAndEscapes) {
  std::ostringstream out;
  CsvFileWriter writer(out);
  CsvRow row{"plain", "with,comma", "say \"hi\"", "two\nlines"};
  writer.WriteRow(row);
  EXPECT_EQ(out.str(), "plain,\"with,comma\",\"say \"\"hi\"\"\",two\\nlines\n");
  EXPECT_EQ(row.LineText, "plain,\"with,comma\",\"say \"\"hi\"\"\",two\\nlines");
  std::istringstream in(out.str());
  CsvFileReader reader(in);
  CsvRow back;
  ASSERT_TRUE(reader.ReadRow(back));
  EXPECT_EQ(static_cast<std::vector<std::string>>(back), static_cast<std::vector<std::string>>(row));
}

}  // namespace

namespace {

TEST(JsonTextAssetLoader, LoadsAResourceOrReportsFalse) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("json_loader_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // World reads it.
  std::ofstream(root / "item.json") << R"({"id": "hint", "count": 2})";
  std::ofstream(root / "broken.json") << "{oops";
  engine::World::Options o;
  o.resourcesRoot = root;
  std::vector<std::string> lines;
  engine::Log::SetSink([&](engine::LogType, const std::string& t) { lines.push_back(t); });
  {
    engine::World world(o);
    Item got;
    EXPECT_TRUE(JsonTextAssetLoader<Item>("item", {"d", 0}).TryLoad(got));
    EXPECT_EQ(got, (Item{"hint", 2}));
    EXPECT_FALSE(JsonTextAssetLoader<Item>("missing", {"d", 0}).TryLoad(got));
    // A failed load overwrites the output with the default, so the value from the previous load
    // does not linger.
    EXPECT_EQ(got, (Item{"d", 0}));
    EXPECT_FALSE(JsonTextAssetLoader<Item>("broken", {"d", 1}).TryLoad(got));
    EXPECT_EQ(got, (Item{"d", 1}));
  }
  // The sink refers to the local vector, so it is detached before that vector goes out of scope.
  engine::Log::SetSink(nullptr);
  // Only the broken file is logged, with its text; the missing one just returns false.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "<color=#D77265>Json 전환에 실패했습니다. {oops</color>");
  std::filesystem::remove_all(root);
}

}  // namespace
