/*
 * Samples the colour-indexed tables of CommonData. One index serves sprite names and tints alike,
 * so 9 is grey in five name tables and in tileColor().
 */
#include "puzzle/data/common_data.h"

#include <gtest/gtest.h>

namespace {

TEST(CommonData, NamesAndTintsByColourIndex) {
  EXPECT_EQ(CommonData::straight_spriteNames()[9], "pipe_grey");
  EXPECT_EQ(CommonData::bent_spriteNames()[9], "pipe_round-60_grey");
  EXPECT_EQ(CommonData::end_spriteNames()[9], "pipe_start_grey");
  EXPECT_EQ(CommonData::ring_spriteNames()[9], "pipe_ring_grey");
  EXPECT_EQ(CommonData::hole_spriteNames()[9], "pipe_hole_grey");
  EXPECT_EQ(CommonData::tileColor()[9], (engine::Color32{211, 211, 211, 255}));

  EXPECT_EQ(CommonData::straight_spriteNames()[0], "pipe_red");
  EXPECT_EQ(CommonData::hole_spriteNames()[12], "pipe_hole_lemon-yellow");
  EXPECT_EQ(CommonData::bent_spriteNames()[15], "pipe_round-60_dk-red");
  // The blank after the underscore and the comma belong to the expected name; tidying the table
  // entry would break this comparison.
  EXPECT_EQ(CommonData::hole_cavity_spriteNames()[6], "hole_ pinkl,hotpink");
  EXPECT_EQ(CommonData::tileColor()[2], (engine::Color32{17, 52, 177, 255}));
}

TEST(CommonData, ArtColoursAreTheTintsThenBlack) {
  // Both sizes are asserted first because the loop below indexes 0 to 15 in both tables, and index
  // 16 is read after it.
  ASSERT_EQ(CommonData::tileColor().size(), 16u);
  ASSERT_EQ(CommonData::artColor().size(), 17u);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(CommonData::artColor()[k], CommonData::tileColor()[k]) << k;
  EXPECT_EQ(CommonData::artColor()[16], (engine::Color32{0, 0, 0, 255}));
  for (auto& c : CommonData::tileColor()) EXPECT_EQ(c.a, 255);
}

TEST(CommonData, EditorLineColours) {
  const auto& e = CommonData::editorLineArray();
  // The f suffix matters: as integers, 235 / 255 and 4 / 255 would both be 0.
  EXPECT_EQ(e[1], (engine::Color{1, 235 / 255.0f, 4 / 255.0f, 1}));
  EXPECT_EQ(e[4], (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(e[9], engine::Color::FromBytes(255, 77, 255));
}

}  // namespace
