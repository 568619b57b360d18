#include "engine/core/json_write.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonWrite, TextThatIsNotUtf8IsWrittenByteForByte) {
  const struct {
    std::string text, written;
  } cases[] = {
      {"plain", "plain"},
      {"quote \" and \\", "quote \\\" and \\\\"},
      {"\n\t\x01\x7f", "\\n\\t\\u0001\\u007f"},
      {"\xe3\x83\xac", "\xe3\x83\xac"},  // well-formed UTF-8 stays as it is
      {"\xff", "\\u00ff"},
      {"cut\xe3\x83", "cut\\u00e3\\u0083"},
      {"over\xc0\xaf", "over\\u00c0\\u00af"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::JsonText(c.text), c.written) << c.text;
}

TEST(JsonWrite, DumpEscapesKeysAndNestedStringsAndMatchesTheLibraryOtherwise) {
  nlohmann::ordered_json j = {{"key", "v\xff"}, {"list", {1, 2.5, true, nullptr, "\xfe"}}};
  // Added last and expected last, because ordered_json keeps insertion order; the byte escaping
  // must reach keys as well as values.
  j["k\xc0"] = {{"inner", "ok"}};
  const std::string dumped = engine::JsonDump(j);
  EXPECT_EQ(dumped, R"({"key":"v\u00ff","list":[1,2.5,true,null,"\u00fe"],"k\u00c0":{"inner":"ok"}})");
  // With exceptions turned off, a parse failure gives a discarded value instead of throwing.
  EXPECT_FALSE(nlohmann::json::parse(dumped, nullptr, false).is_discarded());
  const nlohmann::json valid = {{"a", {1, "b", {{"c", "\xe3\x83\xac"}}}}, {"d", -3}};
  EXPECT_EQ(engine::JsonDump(valid), valid.dump());
}

}  // namespace
