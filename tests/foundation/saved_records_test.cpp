/*
 * Checks how records are kept as JSON text in the engine's preferences through holders that read,
 * change and save them. Reading a record pulls the text stored under the holder's key, falling
 * back to a fresh record when the text is absent or unreadable; saving writes it back and raises
 * an event. The later tests cover the pool, a shared list that live holders enter and leave on
 * their own, used to reload or save them together. The fixture installs the file system and
 * captures log lines, because many outcomes show up as a logged error or warning.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_store.h"
#include "foundation/data/context_holder.h"
#include "foundation/data/json_file_system.h"
#include "foundation/data/simple_json_converter.h"
#include "puzzle/data/level_data.h"

namespace records_test {

enum class THEME { BASIC = 0, XMAS = 1, EASTER = 2 };
// Themes are stored by name, so renumbering the enumerators leaves saved text readable while
// renaming a string does not. With this macro a text missing from the table reads as the first
// pair, BASIC.
NLOHMANN_JSON_SERIALIZE_ENUM(THEME, {{THEME::BASIC, "BASIC"}, {THEME::XMAS, "XMAS"}, {THEME::EASTER, "EASTER"}})

struct SaveData {
  int lastPlayedPackIdx = 0;
  int lastPlayedLevelIdx = 0;
  bool rated = false;
  bool enableBGM = true;
  bool enableSFX = true;
  // The initial value is deliberately not the zero enumerator: a default save has to show "XMAS",
  // which a zeroed field would not give.
  THEME theme = THEME::XMAS;
};
// The saved text lists members in this order, and the exact-text comparisons below depend on it.
ZARN_JSON_RECORD(SaveData, lastPlayedPackIdx, lastPlayedLevelIdx, rated, enableBGM, enableSFX, theme)

struct LevelRecord {
  bool isClear = false;
  bool isPerfectClear = false;
  int bestMoveCount = 0;
};
ZARN_JSON_RECORD(LevelRecord, isClear, isPerfectClear, bestMoveCount)

struct Note {
  std::string text;
  int count = 0;
};
ZARN_JSON_RECORD(Note, text, count)

struct Widths {
  // Fields of differing width and sign, so that a value can be one step outside one type's range
  // and still be a valid JSON number. For example 128 misses small, which ends at 127, yet would
  // fit port.
  std::int8_t small = 0;
  std::uint16_t port = 0;
  std::int64_t big = 0;
  std::uint32_t flags = 0;
  float ratio = 0;
  std::string name;
};
ZARN_JSON_RECORD(Widths, small, port, big, flags, ratio, name)

struct Notes {
  std::vector<Note> notes;
};
ZARN_JSON_RECORD(Notes, notes)

template <class R>
struct Holder : ContextHolder<R> {
  std::string key;
  // A holder built without an argument counts as keyless: it loads a fresh record with a warning
  // and does not save.
  explicit Holder(std::string k = "") : key(std::move(k)) {}
  std::string GetKey() const override { return key; }
};
using Level = Holder<LevelRecord>;
using Game = Holder<SaveData>;

class SavedRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed anew for each test, since one test below replaces it with null.
    JsonFileSystem::SetFileSystem(std::make_shared<ResourceFileSystem>());
    // The sink keeps a pointer to this fixture, so it has to be taken out in TearDown before the
    // fixture's members are destroyed.
    engine::Log::SetSink([this](engine::LogType type, const std::string& text) { lines.push_back({type, text}); });
  }
  void TearDown() override {
    engine::Log::SetSink(nullptr);
  }
  // The stored text reads as no R: a fresh record, an error line naming the key and the
  // member, and the text left in place.
  template <class R>
  void ExpectUnreadable(const std::string& text, const std::string& member) {
    SCOPED_TRACE(text);
    // Callers run this repeatedly within one test; clearing first makes sure the error lines found
    // below belong to this text and not to an earlier one.
    lines.clear();
    engine::PlayerPrefs::SetString("bad", text);
    Holder<R> holder("bad");
    EXPECT_FALSE(holder.LoadContext());
    // Comparing the JSON forms covers each listed member without requiring the record type to have
    // an equality operator.
    EXPECT_EQ(OrderedJson(holder.record()), OrderedJson(R{}));
    EXPECT_TRUE(Logged(engine::LogType::Error, "key bad"));
    EXPECT_TRUE(Logged(engine::LogType::Error, member + ": ")) << "the line names " << member;
    EXPECT_EQ(engine::PlayerPrefs::GetString("bad"), text);
  }
  // Matches the type exactly but the text as a substring, so callers name just the part of the
  // line that matters.
  bool Logged(engine::LogType type, const std::string& part) const {
    for (auto& [t, text] : lines)
      if (t == type && text.find(part) != std::string::npos) return true;
    return false;
  }
  engine::World world;
  std::vector<std::pair<engine::LogType, std::string>> lines;
};

TEST_F(SavedRecordsTest, UnstoredRecordIsFreshAndNothingIsWrittenUntilSaved) {
  Level level("pack.0");
  EXPECT_FALSE(level.record().isClear);
  EXPECT_FALSE(level.record().isPerfectClear);
  EXPECT_EQ(level.record().bestMoveCount, 0);
  // Reading a missing record builds it in memory; the store stays untouched until a save.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("pack.0"));

  Level never("pack.1");
  never.SaveContext();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("pack.1")) << "a record never read is never written";
}

TEST_F(SavedRecordsTest, SavedTextIsCompactInDeclarationOrderWithEnumNames) {
  Level level("pack.3");
  level.record().isClear = true;
  level.record().bestMoveCount = 7;
  level.SaveContext();
  EXPECT_EQ(engine::PlayerPrefs::GetString("pack.3"), R"({"isClear":true,"isPerfectClear":false,"bestMoveCount":7})");

  Game game("settings");
  // The bare call is needed: it loads the record, and a holder whose record was not read writes
  // nothing on save.
  game.record();
  game.SaveContext();
  EXPECT_EQ(engine::PlayerPrefs::GetString("settings"),
            R"({"lastPlayedPackIdx":0,"lastPlayedLevelIdx":0,"rated":false,"enableBGM":true,"enableSFX":true,)"
            R"("theme":"XMAS"})");

  Holder<Note> note("note");
  note.record().text = "say \"hi\"\n";
  note.SaveContext();
  // In the raw string the backslashes are real characters, so the quote and the newline are
  // expected as two-character JSON escapes.
  EXPECT_EQ(engine::PlayerPrefs::GetString("note"), R"({"text":"say \"hi\"\n","count":0})");
}

TEST_F(SavedRecordsTest, ReadingMapsMembersByNameAndKeepsInitialValuesOfMissingOnes) {
  // Members arrive in another order than declared, one is unknown and several are missing. The
  // unknown one is ignored, and enableBGM keeps its initial true instead of dropping to false.
  engine::PlayerPrefs::SetString("settings", R"({"theme":"EASTER","rated":true,"unknown":5})");
  Game game("settings");
  EXPECT_EQ(game.record().theme, THEME::EASTER);
  EXPECT_TRUE(game.record().rated);
  EXPECT_TRUE(game.record().enableBGM);

  // A stored JSON null is accepted as a successful load that leaves the initial values, unlike the
  // broken texts in the next test.
  engine::PlayerPrefs::SetString("nul", "null");
  Level nul("nul");
  EXPECT_TRUE(nul.LoadContext());
  EXPECT_EQ(nul.record().bestMoveCount, 0);
}

TEST_F(SavedRecordsTest, UnreadableStoredTextGivesFreshRecordAndStaysUntilSaved) {
  // Four separate failures: text cut off mid-value, an array where an object is expected, a member
  // of the wrong type, and a bare number.
  const std::vector<std::string> broken = {"{\"isClear\":tru", "[1,2]", R"({"isClear":"yes"})", "42"};
  for (const auto& text : broken) {
    SCOPED_TRACE(text);
    lines.clear();
    engine::PlayerPrefs::SetString("bad", text);
    Level level("bad");
    EXPECT_FALSE(level.LoadContext());
    EXPECT_FALSE(level.record().isClear);
    EXPECT_TRUE(Logged(engine::LogType::Error, "key bad"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("bad"), text) << "reading never rewrites the stored text";
    // The failed load still left a fresh record in the holder, so an explicit save has something
    // to write and replaces the broken text with defaults.
    level.SaveContext();
    EXPECT_EQ(engine::PlayerPrefs::GetString("bad"), R"({"isClear":false,"isPerfectClear":false,"bestMoveCount":0})");
  }
}

TEST_F(SavedRecordsTest, MemberThatDoesNotFitItsFieldMakesTheRecordUnreadable) {
  // Each row names the member the error line must blame. 2147483648 and -2147483649 lie one step
  // outside a 32-bit int, 18446744073709551615 would wrap to -1 if simply narrowed, and 2.9 would
  // lose its fraction. In the first row isClear is valid, yet it must come back false too, because
  // one bad member discards the whole record.
  const std::pair<const char*, const char*> level[] = {
      {R"({"isClear":true,"bestMoveCount":1e10})", "bestMoveCount"},
      {R"({"bestMoveCount":2.9})", "bestMoveCount"},
      {R"({"bestMoveCount":2147483648})", "bestMoveCount"},
      {R"({"bestMoveCount":-2147483649})", "bestMoveCount"},
      {R"({"bestMoveCount":18446744073709551615})", "bestMoveCount"},
      {R"({"bestMoveCount":true})", "bestMoveCount"},
      {R"({"bestMoveCount":"3"})", "bestMoveCount"},
      {R"({"isClear":1})", "isClear"},
      {R"({"isPerfectClear":"true"})", "isPerfectClear"},
  };
  // Runs against the game's own record type rather than the local one of the same name.
  for (const auto& [text, member] : level) ExpectUnreadable<Data::LevelRecord>(text, member);

  // Same idea per width: 9223372036854775808 is one above the largest signed 64-bit value,
  // 4294967296 one above the largest unsigned 32-bit value, and 1e39 exceeds the float maximum of
  // about 3.4e38.
  const std::pair<const char*, const char*> widths[] = {
      {R"({"small":128})", "small"},           {R"({"small":-129})", "small"},
      {R"({"port":-1})", "port"},              {R"({"port":65536})", "port"},
      {R"({"big":9223372036854775808})", "big"}, {R"({"big":1e19})", "big"},
      {R"({"flags":4294967296})", "flags"},    {R"({"flags":0.5})", "flags"},
      {R"({"ratio":1e39})", "ratio"},          {R"({"ratio":false})", "ratio"},
      {R"({"name":7})", "name"},
  };
  for (const auto& [text, member] : widths) ExpectUnreadable<Widths>(text, member);
  // The first note is valid and the second is not. The error names the nested member by its path,
  // without an element index, and the outer record falls back to an empty list.
  ExpectUnreadable<Notes>(R"({"notes":[{"count":1},{"count":1.5}]})", "notes.count");
}

TEST_F(SavedRecordsTest, MembersAtTheEdgesOfTheirFieldsRead) {
  // The integers here sit exactly on a limit of their field, so the range check has to be
  // inclusive. ratio is written as an integer to show that a float member accepts one.
  engine::PlayerPrefs::SetString(
      "edges", R"({"small":-128,"port":65535,"big":-9223372036854775808,"flags":4294967295,"ratio":2,"name":"n"})");
  Holder<Widths> edges("edges");
  ASSERT_TRUE(edges.LoadContext());
  EXPECT_EQ(edges.record().small, -128);
  EXPECT_EQ(edges.record().port, 65535);
  EXPECT_EQ(edges.record().big, INT64_MIN);
  EXPECT_EQ(edges.record().flags, 4294967295u);
  EXPECT_EQ(edges.record().ratio, 2.0f);

  // An integral number written with a fraction or an exponent is still that integer.
  engine::PlayerPrefs::SetString("whole", R"({"bestMoveCount":1.2e3,"isClear":true})");
  Data::Level whole;
  // This holder takes its key from a field, which has to be set before the load because the key
  // decides which text is read.
  whole.key = "whole";
  ASSERT_TRUE(whole.LoadContext());
  EXPECT_EQ(whole.record().bestMoveCount, 1200);
}

TEST_F(SavedRecordsTest, KeylessHolderLoadsFreshRecordAndRefusesToSave) {
  Level level;
  // A missing key is not a load failure: the result is true, with a warning naming the record
  // type.
  EXPECT_TRUE(level.LoadContext());
  EXPECT_TRUE(Logged(engine::LogType::Warning, "ContextHolder key is null for Type : records_test::LevelRecord"));
  level.record().isClear = true;
  level.SaveContext();
  // The record was read and changed, so it is the missing key alone that stops this save.
  EXPECT_TRUE(engine::PlayerPrefs::Store().values().empty());
}

TEST_F(SavedRecordsTest, SaveRaisesOnSaveContextUnlessIgnored) {
  Level level("k");
  std::vector<std::string> seen;
  level.OnSaveContext.Add({nullptr, "t"}, [&](std::string text) { seen.push_back(text); });
  level.record().bestMoveCount = 2;
  // Passing true suppresses the event but not the write: the key exists afterwards while seen
  // stays empty.
  level.SaveContext(true);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("k"));
  level.SaveContext();
  ASSERT_EQ(seen.size(), 1u);
  // Listeners receive the same text that went into the store.
  EXPECT_EQ(seen[0], engine::PlayerPrefs::GetString("k"));
}

TEST_F(SavedRecordsTest, LoadAllContextDropsUnsavedChanges) {
  Level a("a"), b("b");
  a.record().isClear = true;
  a.SaveContext();
  a.record().bestMoveCount = 9;  // not saved
  b.record().isPerfectClear = true;  // not saved
  // Reloading replaces the records in memory with what is stored. a returns to isClear true and a
  // move count of 0, dropping the 9, and b, which has no stored text, becomes fresh.
  ContextPool::LoadAllContext();
  EXPECT_TRUE(Logged(engine::LogType::Log, "LoadAllContext"));
  EXPECT_TRUE(a.record().isClear);
  EXPECT_EQ(a.record().bestMoveCount, 0);
  EXPECT_FALSE(b.record().isPerfectClear);
}

TEST_F(SavedRecordsTest, SaveAllContextAfterReloadSavesOnlyTheNewTree) {
  auto oldTree = std::make_unique<Level>("old");
  oldTree->record().isClear = true;
  // Reset empties the pool without destroying the holders. oldTree stays alive but unlisted, so
  // the save below skips it, and its destructor later has to cope with not being listed.
  ContextPool::Reset();  // what the data container does before a load
  // Both are listed after the reset, but unread is skipped on save because its record is not read.
  Level fresh("new"), unread("unread");
  fresh.record().bestMoveCount = 3;
  ContextPool::SaveAllContext();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("old"));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("new"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("unread"));
}

TEST_F(SavedRecordsTest, PoolListsLiveHoldersInConstructionOrder) {
  {
    std::vector<Level> levels;
    // Growing the vector relocates the holders, so the pool must swap in each new address at the
    // old position; otherwise it would list dead objects or lose the construction order.
    for (int i = 0; i < 5; ++i) levels.emplace_back("l" + std::to_string(i));  // reallocates: moves
    ASSERT_EQ(ContextPool::list().size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ContextPool::list()[i], &levels[i]);
    // A copy is a holder in its own right and takes an additional entry.
    Level copy = levels[0];
    EXPECT_EQ(ContextPool::list().size(), 6u);
    // levels[1] now has two entries, and its destructor must clear both for the pool to end up
    // empty.
    ContextPool::Add(&levels[1]);
    EXPECT_EQ(ContextPool::list().size(), 7u) << "a holder added twice is listed twice";
  }
  EXPECT_TRUE(ContextPool::list().empty()) << "destroyed holders leave the pool";
}

TEST_F(SavedRecordsTest, HoldersLeavingKeepTheOthersInOrder) {
  std::vector<std::unique_ptr<Level>> levels;
  for (int i = 0; i < 9; ++i) levels.push_back(std::make_unique<Level>("l" + std::to_string(i)));
  // Leaves l1, l2, l3 and l7 listed.
  for (int i : {0, 4, 5, 6, 8}) levels[i].reset();  // enough to squeeze the gaps out
  // The moved-to holder takes over the place of l3 in the list rather than joining at the end, so
  // destroying the emptied source afterwards must not remove it.
  Level moved(std::move(*levels[3]));
  levels[3].reset();
  // Removing l7 after the list has been compacted checks that its recorded position was updated; a
  // stale one would hit the wrong entry or none.
  levels[7].reset();  // listed further down before the squeeze
  Level late("late");
  std::vector<std::string> keys;
  for (auto* h : ContextPool::list()) keys.push_back(h->GetKey());
  EXPECT_EQ(keys, (std::vector<std::string>{"l1", "l2", "l3", "late"}));
  EXPECT_EQ(ContextPool::list()[2], &moved);
}

TEST_F(SavedRecordsTest, ManyHoldersLeaveThePoolOneAtATime) {
  // A linear search per removal made unwinding this many holders take many seconds.
  for (bool lastFirst : {false, true}) {
    SCOPED_TRACE(lastFirst ? "last first" : "first first");
    // Both directions are run because a search from either end would be quick for one and slow for
    // the other.
    std::vector<std::unique_ptr<Level>> levels(200000);
    for (auto& l : levels) l = std::make_unique<Level>();
    ASSERT_EQ(ContextPool::list().size(), levels.size());
    if (lastFirst)
      while (!levels.empty()) levels.pop_back();
    else
      for (auto& l : levels) l.reset();
    EXPECT_TRUE(ContextPool::list().empty());
  }
}

TEST_F(SavedRecordsTest, ResourceFileSystemKeepsRecordsInPreferencesAndRefusesWrites) {
  ResourceFileSystem fs;
  EXPECT_EQ(fs.LoadContext("none"), "");
  fs.SaveContext("x", "{}");
  EXPECT_EQ(engine::PlayerPrefs::GetString("x"), "{}");
  // Records can be saved through this file system, while writing a plain file is refused with an
  // error line.
  fs.Write("file", "text");
  EXPECT_TRUE(Logged(engine::LogType::Error, "ResourceFileSystem.Write is not implemented while writing file"));
  // A path that climbs out through parent folders yields empty text and a logged refusal.
  EXPECT_EQ(fs.Read("../../etc/passwd"), "");
  EXPECT_TRUE(Logged(engine::LogType::Error, "refuses"));
}

TEST_F(SavedRecordsTest, NoFileSystemInstalledIsAnErrorNotACrash) {
  // With nothing installed, reading a record still returns a fresh one and logs the error, so
  // callers need no check of their own.
  JsonFileSystem::SetFileSystem(nullptr);
  EXPECT_FALSE(JsonFileSystem::HasVaileFileSystem());
  Level level("k");
  EXPECT_FALSE(level.record().isClear);
  EXPECT_TRUE(Logged(engine::LogType::Error, "no file system installed"));
}

TEST_F(SavedRecordsTest, SimpleJsonConverterRoundTripsAndReportsBadText) {
  EXPECT_NE(SimpleJsonConverter::Serializer(), nullptr) << "the default serializer is found";
  Note n{"a", 2};
  const std::string text = SimpleJsonConverter::Serialize(n);
  EXPECT_EQ(text, R"({"text":"a","count":2})");
  auto back = SimpleJsonConverter::Deserialize<Note>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->count, 2);
  // Bad text gives an empty result and an error line instead of an exception, so callers must test
  // the result before using it.
  EXPECT_FALSE(SimpleJsonConverter::Deserialize<Note>("{oops"));
  EXPECT_TRUE(Logged(engine::LogType::Error, "SimpleJsonConverter could not read"));
}

TEST_F(SavedRecordsTest, GameRecordsSaveAsTheirStoredForm) {
  // These are the game's own holders, and the literal texts pin their stored format: changing a
  // member's name or order makes this test fail.
  Data::Level level;
  level.key = "classic.3";
  level.record().isClear = true;
  level.record().bestMoveCount = 7;
  level.SaveContext();
  EXPECT_EQ(engine::PlayerPrefs::GetString("classic.3"), R"({"isClear":true,"isPerfectClear":false,"bestMoveCount":7})");

  Data::Package pack;
  pack.key = "classic";
  pack.record().lastPlayedLevelIdx = 4;
  pack.SaveContext();
  EXPECT_EQ(engine::PlayerPrefs::GetString("classic"), R"({"isOpen":false,"isShownOpenPopup":false,"lastPlayedLevelIdx":4})");

  Data::GameData game;
  game.key = "savedata";
  // HALLOWEEN has no counterpart in the local enum above. It is stored by name and read back
  // through a second holder with the same key.
  game.record().theme = Data::THEME::HALLOWEEN;
  game.SaveContext();
  EXPECT_EQ(engine::PlayerPrefs::GetString("savedata"),
            R"({"lastPlayedPackIdx":0,"lastPlayedLevelIdx":0,"rated":false,"enableBGM":true,"enableSFX":true,)"
            R"("theme":"HALLOWEEN"})");
  Data::GameData again;
  again.key = "savedata";
  EXPECT_EQ(again.record().theme, Data::THEME::HALLOWEEN);
}

}  // namespace records_test
