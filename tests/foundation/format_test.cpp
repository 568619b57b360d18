/*
 * Compares composite formatting and TimeSpan text with fixed strings that follow the .NET
 * conventions.
 */
#include "foundation/util/format.h"

#include <gtest/gtest.h>

namespace {

using foundation::Format;
using foundation::TimeSpan;

// 1.005f is stored slightly below 1.005, so F2 gives 1.00. An index without an argument or an
// unclosed brace stays in the text as written.
TEST(Format, CompositeItems) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {Format("{0}|{1}|{2}", 1, 2.5, "t"), "1|2.5|t"},
      {Format("{0:F2} {1:d2} {2:N0}", 1.005f, 7, 1234567), "1.00 07 1,234,567"},
      {Format("{0,5}|{0,-5}|", 42), "   42|42   |"},
      {Format("{{{0}}}", true), "{True}"},
      {Format("{0} {1}", 1.0, 1e21), "1 1E+21"},
      {Format("{0} {1} {2} {3}", 0.0002f, 0.00001, 100000.0, 1e15), "0.0002 1E-05 100000 1E+15"},
      {Format("{0} {1}", 1234567.0f, -0.000123), "1234567 -0.000123"},
      {Format("{0}", nullptr), ""},
      {Format("{2}", 1), "{2}"},
      {Format("open {", 1), "open {"},
  };
  for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, TimeSpanConstantForm) {
  EXPECT_EQ(TimeSpan::FromSeconds(0.3).ToString(), "00:00:00.3000000");
  EXPECT_EQ(TimeSpan::FromSeconds(0).ToString(), "00:00:00");
  // 86400 of the seconds make one day, printed before a dot. Spans under a day have no such part,
  // and a fraction appears only when it is not zero.
  EXPECT_EQ(TimeSpan::FromSeconds(86401).ToString(), "1.00:00:01");
  EXPECT_EQ(TimeSpan::FromSeconds(-61).ToString(), "-00:01:01");
  EXPECT_EQ(Format("took {0}", TimeSpan::FromSeconds(3723)), "took 01:02:03");
}

}  // namespace
