/*
 * Checks version parsing and ordering, the assignment of a user to a numbered bucket, and normally
 * distributed random numbers. Versions are compared by build code, by semantic version or by both,
 * depending on which parts the two sides have. The bucket is taken from a hash of the vendor id,
 * so it stays the same from call to call. The random tests run inside an engine world and use the
 * shared generator; they clone it to predict the draws that follow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "foundation/startup/profile.h"
#include "foundation/util/random_helpers.h"
#include "foundation/util/version.h"

namespace {

using ZarnModule::Utility::GaussianRandom;
using ZarnModule::Utility::RandomExtension;
using ZarnModule::Utility::SemanticVersion;
using ZarnModule::Utility::UserUniqueIndex;
using ZarnModule::Utility::ZarnVersion;

TEST(SemanticVersionTest, ParsesTheFirstMatchAnywhere) {
  SemanticVersion v("release-1.2.3-beta");
  EXPECT_EQ(v.major, 1);
  EXPECT_EQ(v.minor, 2);
  EXPECT_EQ(v.patch, 3);
  EXPECT_EQ(v.VersionString(), "release-1.2.3-beta");
  // Equality looks at the three numbers and not at the text around them, although VersionString
  // keeps the full input.
  EXPECT_EQ(SemanticVersion("1.2.3"), SemanticVersion("release-1.2.3"));
  // Parts are compared as numbers: 10 is above 9 here, while a comparison of the texts would put
  // "2.10.0" before "2.9.5".
  EXPECT_GT(SemanticVersion("2.10.0"), SemanticVersion("2.9.5"));
  EXPECT_LT(SemanticVersion("1.2.3"), SemanticVersion("1.2.4"));
  try {
    SemanticVersion bad("1.2");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Version string is not semVer format! 1.2");
  }
  try {
    // The cast gives the null a definite pointer type, so the call reaches the constructor for C
    // strings. The null has to be turned into this exception before it is read as text.
    SemanticVersion bad(static_cast<const char*>(nullptr));
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Version string cannot be null!!");
  }
  EXPECT_EQ(SemanticVersion("1.2.3").GetHashCode(), SemanticVersion("1.2.3").GetHashCode());
}

// When both sides have a code, the codes are compared first and the semantic versions break a tie.
// Otherwise the one part that both sides have decides. If each side has a different single part,
// the comparison throws.
TEST(ZarnVersionTest, ComparisonRules) {
  ZarnVersion a("1.0.0", 10), b("2.0.0", 9);
  EXPECT_GT(a, b) << "with both parts the codes decide";
  EXPECT_LT(ZarnVersion("1.0.0", 10), ZarnVersion("2.0.0", 10));
  EXPECT_LT(ZarnVersion("1.0.0"), ZarnVersion("1.0.1", 3)) << "semantic versions on both sides";
  EXPECT_LT(ZarnVersion(4), ZarnVersion("0.0.1", 5)) << "codes on both sides";
  EXPECT_EQ(ZarnVersion("x1.0.0", 3), ZarnVersion("1.0.0", 3));
  // An empty version compares as equal to any code here, so equality is not transitive: it would
  // equal both 4 and 5, which differ. Do not rely on it when sorting or removing duplicates.
  EXPECT_EQ(ZarnVersion().CompareTo(ZarnVersion(5)), 0) << "a side with neither part";
  try {
    (void)(ZarnVersion("1.0.0") < ZarnVersion(5));
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "The SemVer and the Code are not comparable!");
  }
  try {
    ZarnVersion none(std::nullopt, std::nullopt);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Both cannot be null!");
  }
}

TEST(ZarnVersionTest, TextForms) {
  EXPECT_EQ(ZarnVersion().ToString(), "");
  EXPECT_EQ(ZarnVersion(12).ToString(), "12");
  EXPECT_EQ(ZarnVersion("v1.2.3").ToString(), "v1.2.3");
  EXPECT_EQ(ZarnVersion("1.2.3", 45).ToString(), "Version: 1.2.3, BundleVersionCode: 45");
  EXPECT_EQ(ZarnVersion(std::nullopt, 7).GetHashCode(), 7);
}

TEST(UserUniqueIndexTest, BucketsFromTheHashAndTheThirtyTwoBitMinimum) {
  std::array<uint8_t, 16> h{};
  // The bytes are read as a little-endian 32-bit integer, giving -2147483648. Its absolute value
  // does not fit in 32 bits, so it must be widened first; the bucket is then 2147483648 % 100 =
  // 48.
  h = {0x00, 0x00, 0x00, 0x80};  // int32 minimum
  EXPECT_EQ(UserUniqueIndex::IndexFromHash(h, 100), 48);  // 2147483648 % 100
  EXPECT_EQ(UserUniqueIndex::IndexFromHash(h, 7), static_cast<int>(2147483648LL % 7));
  h = {0xff, 0xff, 0xff, 0xff};  // -1
  EXPECT_EQ(UserUniqueIndex::IndexFromHash(h, 100), 1);
  // 0x2710 is 10000, and 10000 % 9999 = 1. A bucket count of zero or below gives 0 instead of a
  // division by zero or a negative index.
  h = {0x10, 0x27, 0x00, 0x00};  // 10000
  EXPECT_EQ(UserUniqueIndex::IndexFromHash(h, 9999), 1);
  EXPECT_EQ(UserUniqueIndex::IndexFromHash(h, 0), 0);
  EXPECT_EQ(UserUniqueIndex::IndexFromHash(h, -5), 0);
  auto md5 = UserUniqueIndex::Md5("abc");
  EXPECT_EQ(md5[0], 0x90);
  EXPECT_EQ(md5[15], 0x72);
}

class GaussianRandomTest : public ::testing::Test {
 protected:
  engine::World world;
};

TEST_F(GaussianRandomTest, NormalValuesHaveTheirMomentsAndFollowBoxMuller) {
  GaussianRandom::Rand().Seed(11);
  // The clone is taken before the first draw, so it yields the same two uniform values that
  // NextNormal is about to use, and the exact result can be worked out beforehand.
  engine::RandomGenerator copy = RandomExtension::DeepClone(GaussianRandom::Rand());
  const double u1 = copy.NextDouble(), u2 = copy.NextDouble();
  EXPECT_DOUBLE_EQ(GaussianRandom::NextNormal(),
                   std::sqrt(-2 * std::log(1 - u1)) * std::sin(6.283185307179586 * (1 - u2)));
  double sum = 0, sq = 0;
  const int n = 20000;
  // The seed above makes these draws repeatable. With 20000 draws of deviation 2, the mean has a
  // standard error of about 0.014, so the tolerance of 0.1 is about seven times that.
  for (int i = 0; i < n; ++i) {
    double v = GaussianRandom::Next(5, 2);
    sum += v;
    sq += v * v;
  }
  const double mean = sum / n, var = sq / n - mean * mean;
  EXPECT_NEAR(mean, 5, 0.1);
  EXPECT_NEAR(std::sqrt(var), 2, 0.1);
}

TEST_F(GaussianRandomTest, ClampedDrawsStayInsideOrGiveTheMean) {
  for (int i = 0; i < 200; ++i) {
    double v = GaussianRandom::NextClamped(0, 1, -0.5, 0.5);
    EXPECT_GT(v, -0.5);
    EXPECT_LT(v, 0.5);
  }
  // An empty range (2 to 2) and a reversed one (5 to 1) cannot hold a value, so the mean is
  // returned, even where it lies outside the bounds as 3 does here.
  EXPECT_EQ(GaussianRandom::NextClamped(3, 1, 2, 2), 3);
  EXPECT_EQ(GaussianRandom::NextClamped(3, 1, 5, 1), 3);
}

TEST_F(GaussianRandomTest, UniqueIndexIsStableAndComesFromTheVendorIdHash) {
  const int index = UserUniqueIndex::GetUniqueIndex(100);
  EXPECT_GE(index, 0);
  EXPECT_LT(index, 100);
  EXPECT_EQ(UserUniqueIndex::GetUniqueIndex(100), index);
  EXPECT_EQ(UserUniqueIndex::HashedVid(), UserUniqueIndex::Md5(Ombrix::Profile::VID()));
  EXPECT_EQ(index, UserUniqueIndex::IndexFromHash(UserUniqueIndex::Md5(Ombrix::Profile::VID()), 100));
}

TEST_F(GaussianRandomTest, DeepCloneContinuesTheSameSequence) {
  auto& rand = GaussianRandom::Rand();
  // One draw before cloning moves the generator off its starting state, so a clone that restarted
  // the sequence would fail.
  rand.NextDouble();
  auto clone = RandomExtension::DeepClone(rand);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rand.NextUInt(), clone.NextUInt());
}

}  // namespace
