/*
 * Covers small utilities: a bounded queue, string hashing, index queries such as "3-5", time span
 * and date formatting, a text wrapper and a lookup of static field names. Most tests compare a
 * call's result with a literal value. The query test also counts log lines, because bad input is
 * reported there rather than thrown, and the date test changes the application's culture to see
 * its effect on the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "foundation/util/circular_quene.h"
#include "foundation/util/string_extension.h"

namespace {

using ZarnModule::Utility::StringExtension;
using ZarnModule::Utility::TimeSpanExtension;
using foundation::TimeSpan;

TEST(CircularQueneTest, KeepsTheNewestTenAndPopsTheNewest) {
  CircularQuene<std::string> q(10);
  // Eleven items go into room for ten, so the oldest, s1, is dropped.
  for (int i = 1; i <= 11; ++i) q.Add("s" + std::to_string(i));
  ASSERT_EQ(q.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(q.begin(), q.end()),
            (std::vector<std::string>{"s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10", "s11"}));
  // Iteration runs from oldest to newest, but Pop takes from the newest end, more like a stack
  // than a queue.
  EXPECT_EQ(q.Pop(), "s11");
  EXPECT_EQ(q.size(), 9u);
  CircularQuene<std::string> empty(3);
  EXPECT_EQ(empty.Pop(), std::nullopt);
}

TEST(CircularQueneTest, LoweringMaxCountShrinksOneItemPerAdd) {
  ZarnModule::Core::CircularQuene<int> q(5);
  for (int i = 0; i < 5; ++i) q.Add(i);
  q.SetMaxCount(2);
  // Lowering the limit removes nothing by itself. The queue holds 0 to 4; adding 5 drops just the
  // 0, so the size stays 5, above the new limit of 2.
  q.Add(5);
  EXPECT_EQ(q.size(), 5u);
  EXPECT_EQ(q.front(), 1);
}

TEST(StringExtensionTest, HashCountsUtf16Units) {
  EXPECT_EQ(StringExtension::Hash(""), 5381u);
  // The hash starts at 5381 and for each unit multiplies by 33 and adds it: 5381 * 33 + 97 =
  // 177670.
  EXPECT_EQ(StringExtension::Hash("a"), 177670u);
  // U+1F600 is two UTF-16 units: 0xD83D 0xDE00.
  EXPECT_EQ(StringExtension::Hash("\xF0\x9F\x98\x80"), (5381ull * 33 + 0xD83D) * 33 + 0xDE00);
}

TEST(StringExtensionTest, QueryToIndices) {
  std::vector<std::string> lines;
  engine::Log::SetSink([&](engine::LogType, const std::string& s) { lines.push_back(s); });
  struct Case {
    const char* query;
    std::vector<int32_t> want;
    size_t logLines;
  };
  // The bounds passed below are 0 and 10. An open end such as "8-" runs to 10, an empty piece is
  // skipped, and a leading minus makes a negative number, not a range. A bad piece logs two lines
  // and yields nothing, while valid ones still count, as in "7,a".
  const Case cases[] = {
      {"1,3-5,,8-", {1, 3, 4, 5, 8, 9, 10}, 0},
      {"-5", {-5}, 0},
      {"-2", {-2}, 0},
      {"5-3", {}, 2},
      {"x-3", {}, 2},
      {"1-2-3", {}, 2},
      {"7,a", {7}, 2},
  };
  for (const auto& c : cases) {
    lines.clear();
    EXPECT_EQ(StringExtension::QueryToIndices(c.query, 0, 10).ToVector(), c.want) << c.query;
    EXPECT_EQ(lines.size(), c.logLines) << c.query;
  }
  lines.clear();
  // The result is lazy: parsing and its log lines happen when ToVector walks it.
  auto lazy = StringExtension::QueryToIndices("5-3", 0, 10);
  EXPECT_TRUE(lines.empty()) << "nothing is logged before enumeration";
  lazy.ToVector();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "시작 숫자가 뒤 숫자보다 큽니다. 5-3");
  EXPECT_EQ(lines[1], "5-3은 변환할 수 없습니다.");
  // The sink refers to the local vector, so it must be removed before this function returns.
  engine::Log::SetSink(nullptr);
}

TEST(TimeSpanExtensionTest, PrettyString) {
  // Exactly one day still prints as hours; one second more switches to whole days, which are cut
  // rather than rounded, so 2.9 gives 2.
  EXPECT_EQ(TimeSpanExtension::ToPrettyString(TimeSpan::FromDays(1)), "24:00:00");
  EXPECT_EQ(TimeSpanExtension::ToPrettyString(TimeSpan::FromSeconds(86401)), "1 days");
  EXPECT_EQ(TimeSpanExtension::ToPrettyString(TimeSpan::FromSeconds(23 * 3600 + 5 * 60 + 9)), "23:05:09");
  EXPECT_EQ(TimeSpanExtension::ToPrettyString(TimeSpan::FromDays(2.9)), "2 days");
  // Each part carries its own sign: -65 seconds splits into -1 minute and -5 seconds.
  EXPECT_EQ(TimeSpanExtension::ToPrettyString(TimeSpan::FromSeconds(-65)), "00:-01:-05");
}

TEST(StringWrapperTest, ResetUnsetsBoth) {
  using ZarnModule::Utility::StringWrapper;
  engine::World world;
  StringWrapper::SetPrefix("a");
  StringWrapper::SetPostfix("b");
  StringWrapper::Reset();
  // After the reset both are unset, which differs from holding an empty text.
  EXPECT_FALSE(StringWrapper::Prefix());
  EXPECT_FALSE(StringWrapper::Postfix());
}

TEST(StaticFieldNamesInClassTest, ListsTheClassesStaticFieldsInOrder) {
  using namespace ZarnModule::Utility;
  // The class is passed as a tag type, so no instance of it is needed.
  EXPECT_EQ(
      StaticFieldNamesInClass(std::type_identity<Define>{}).fieldNames,
      (std::vector<std::string>{"IS_DEPLOY", "IS_DEVELOP", "IS_STANDALONE", "IS_STANDALONE_DEVICE",
                                "IS_EDITOR", "IS_ANDROID", "IS_ANDROID_DEVICE", "IS_IOS", "IS_IOS_DEVICE"}));
  EXPECT_TRUE(StaticFieldNamesInClass(std::type_identity<StringWrapper>{}).fieldNames.empty())
      << "a class that lists no static fields offers none";
}

}  // namespace

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "foundation/util/date_time_extension.h"

namespace {

TEST(DateTimeExtensionTest, ExactTextsRoundTripAndBadDatesGiveTheDefault) {
  using ZarnModule::Utility::DateTimeExtension;
  engine::World world;
  const auto d = DateTimeExtension::ToExactDateTime("2024-02-29 13:05:09");
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Second(), 9);
  EXPECT_EQ(DateTimeExtension::ToExactString(d), "2024-02-29 13:05:09");
  // The Thai culture uses the Buddhist calendar, 543 years ahead: 2024 prints as 2567.
  engine::Application::Settings().cultureName = "th-TH";
  EXPECT_EQ(DateTimeExtension::ToExactString(d), "2567-02-29 13:05:09") << "the current culture's calendar";
  // February 30 does not exist, so the lenient call returns a default date, whereas the strict
  // call below throws on text in another format.
  EXPECT_EQ(DateTimeExtension::ToExactDateTimeOrDefault("2023-02-30 00:00:00"), foundation::DateTime{});
  EXPECT_THROW(DateTimeExtension::ToExactDateTime("2023/02/01 00:00:00"), std::invalid_argument);
}

}  // namespace
