/*
 * Feeds protobuf bytes to DataBuilder::Deserialize and checks the objects, error texts and
 * ContextPool entries that result. Input comes from three sources: raw hex, the Wire builder for
 * orders and malformed fields a normal writer does not produce, and the generated pb classes for a
 * full round trip. Most tests read a bare Level or wrap one in a Root, since errors name the
 * message in which the read failed. The pool is shared state: holders enter it while being read
 * and must be gone once their root is destroyed or the read has failed.
 */
#include "puzzle/data/data_builder.h"

#include <gmock/gmock.h>
#include <google/protobuf/io/coded_stream.h>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "puzzle/data/level_data.pb.h"
#include "tests/puzzle/wire_builder.h"

namespace {

using Data::Bytes;
using Data::DataBuilder;
using Data::DataFormatError;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testwire::Hex;
using testwire::Wire;

// gtest builds a fresh fixture, and so a fresh world, for each test. The helpers are static
// because they work on bytes alone.
class DataBuilderTest : public ::testing::Test {
 protected:
  engine::World world;

  static std::shared_ptr<Data::Level> ReadLevel(const std::string& bytes) {
    return DataBuilder::Deserialize<Data::Level>(bytes);
  }
  // A root holding one pack holding the given level message.
  static std::string InRoot(const Wire& level) { return Wire().Message(2, Wire().Message(12, level)).str(); }
  // Returns the message of the DataFormatError, or an empty string when the read succeeds, so a
  // case that expects an error text fails if the data is accepted. An exception of another type is
  // not caught here and fails the test by itself.
  static std::string ReadError(const std::string& rootBytes) {
    try {
      DataBuilder::Deserialize<Data::Root>(rootBytes);
    } catch (const DataFormatError& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(DataBuilderTest, LevelBytesReadAsCornerCells) {
  // Each header byte is field number * 8 + wire type: 10 is field 2 as varint (width), 18 is field
  // 3 (height), and 22 is field 4 as length-delimited (flows), followed by its length. So 22 04 00
  // 02 05 03 is one flow of four cells, and 22 02 06 08 a second one of two.
  auto level = ReadLevel(Hex("10 03 18 03 22 04 00 02 05 03 22 02 06 08"));
  EXPECT_EQ(level->width, 3);
  EXPECT_EQ(level->height, 3);
  EXPECT_EQ(level->num, 0);
  EXPECT_THAT(level->flows, ElementsAre(Bytes{0, 2, 5, 3}, Bytes{6, 8}));
  // A key that is absent from the data stays unset, which is distinct from an empty string.
  EXPECT_FALSE(level->key.has_value());
  EXPECT_TRUE(level->walls.empty());
  EXPECT_TRUE(level->blocks.empty());
  EXPECT_TRUE(level->artWalls.empty());
  EXPECT_TRUE(level->artColors.empty());
  EXPECT_EQ(level->MinMoveCount(), 2);
}

TEST_F(DataBuilderTest, EmptyInputAndEmptyMessagesGiveDefaults) {
  auto root = DataBuilder::Deserialize<Data::Root>("");
  ASSERT_TRUE(root);
  EXPECT_FALSE(root->savedata);
  EXPECT_TRUE(root->packs.empty());
  EXPECT_TRUE(root->walls.empty());

  // A zero-length level entry is a level with every default.
  root = DataBuilder::Deserialize<Data::Root>(InRoot(Wire()));
  // The pack carries a field 12 header with length 0. That must still append a level, since
  // dropping empty entries would shift the positions of the levels after it.
  ASSERT_EQ(root->packs.size(), 1u);
  ASSERT_EQ(root->packs[0]->levels.size(), 1u);
  const auto& level = *root->packs[0]->levels[0];
  EXPECT_EQ(level.width, 0);
  EXPECT_TRUE(level.flows.empty());
  EXPECT_FALSE(level.isArtLevel);
  EXPECT_EQ(level.MinMoveCount(), 0);
}

// The source is filled through the generated classes, so field numbers and encodings come from the
// schema and not from this test's own idea of them. Values differ from field to field where
// possible, so that two swapped fields show up.
TEST_F(DataBuilderTest, EveryFieldRoundTripsFromTheGeneratedWriter) {
  pb::Data::Root src;
  src.mutable_savedata()->set_key("savedata");
  auto* p = src.add_packs();
  p->set_num(0);
  p->set_name("classic");
  p->set_title("PACK_CLASSIC");
  p->add_levelscenetitle("page0");
  p->add_levelscenetitle("page1");
  p->set_description("DESC");
  p->set_unlockdescription("UNLOCK_30");
  p->set_releaseversion("1.2.3");
  p->set_packcategory("BONUS");
  p->set_onsale(true);
  p->set_onlive(true);
  p->set_color("pink");
  p->set_isopen(true);
  p->set_unlocklevelnumber(30);
  p->set_prevorder(-4);
  p->set_un("u");
  p->set_key("packs.packs.0");
  p->set_author("ann");
  auto* l = p->add_levels();
  l->set_num(3);
  l->set_width(5);
  l->set_height(6);
  // The length is passed explicitly because the data contains a zero byte; built from the bare
  // literal, the string would end before its first cell.
  l->add_flows(std::string("\x00\x04", 2));
  // An empty repeated entry is still written, as a header with length 0, and has to come back as
  // an empty flow in second place.
  l->add_flows("");
  l->add_walls(std::string("\x01\x02", 2));
  l->add_blocks(29);
  // A negative block checks the sign: -1 travels as a ten-byte varint and must be narrowed back to
  // a 32-bit -1.
  l->add_blocks(-1);
  l->set_isartlevel(true);
  l->add_artwalls(std::string("\x05\x0a", 2));
  l->add_artcolors(std::string("\x00\x01\x02", 3));
  l->set_author("bob");
  l->set_key("classic.3");
  auto* w = src.add_walls();
  w->set_num(2);
  w->set_width(7);
  w->set_height(8);
  w->add_walls(std::string("\x03\x0a", 2));
  w->add_blocks(9);
  w->set_key("wall.2");

  auto root = DataBuilder::Deserialize<Data::Root>(src.SerializeAsString());
  // ASSERT rather than EXPECT, because the next line dereferences savedata; the size checks before
  // each [0] below serve the same purpose.
  ASSERT_TRUE(root->savedata);
  EXPECT_EQ(root->savedata->key, "savedata");
  ASSERT_EQ(root->packs.size(), 1u);
  const auto& pack = *root->packs[0];
  EXPECT_EQ(pack.name, "classic");
  EXPECT_EQ(pack.title, "PACK_CLASSIC");
  EXPECT_THAT(pack.levelSceneTitle, ElementsAre("page0", "page1"));
  EXPECT_EQ(pack.description, "DESC");
  EXPECT_EQ(pack.unlockDescription, "UNLOCK_30");
  EXPECT_EQ(pack.releaseVersion, "1.2.3");
  EXPECT_EQ(pack.packCategory, "BONUS");
  EXPECT_TRUE(pack.onSale);
  EXPECT_TRUE(pack.onLive);
  EXPECT_EQ(pack.color, "pink");
  EXPECT_TRUE(pack.isOpen);
  EXPECT_EQ(pack.unlockLevelNumber, 30);
  EXPECT_EQ(pack.prevOrder, -4);
  EXPECT_EQ(pack.un, "u");
  EXPECT_EQ(pack.key, "packs.packs.0");
  EXPECT_EQ(pack.author, "ann");
  ASSERT_EQ(pack.levels.size(), 1u);
  const auto& level = *pack.levels[0];
  EXPECT_EQ(level.num, 3);
  EXPECT_EQ(level.width, 5);
  EXPECT_EQ(level.height, 6);
  EXPECT_THAT(level.flows, ElementsAre(Bytes{0, 4}, Bytes{}));
  EXPECT_THAT(level.walls, ElementsAre(Bytes{1, 2}));
  EXPECT_THAT(level.blocks, ElementsAre(29, -1));
  EXPECT_TRUE(level.isArtLevel);
  EXPECT_THAT(level.artWalls, ElementsAre(Bytes{5, 10}));
  EXPECT_THAT(level.artColors, ElementsAre(Bytes{0, 1, 2}));
  EXPECT_EQ(level.author, "bob");
  EXPECT_EQ(level.key, "classic.3");
  // flows.size() is 2 here, so the expected 1 shows that the move count is not simply the number
  // of entries. Two filled flows give 2 in LevelBytesReadAsCornerCells.
  EXPECT_EQ(level.MinMoveCount(), 1);
  ASSERT_EQ(root->walls.size(), 1u);
  const auto& wall = root->walls[0];
  EXPECT_EQ(wall.num, 2);
  EXPECT_EQ(wall.width, 7);
  EXPECT_EQ(wall.height, 8);
  EXPECT_THAT(wall.walls, ElementsAre(Bytes{3, 10}));
  EXPECT_THAT(wall.blocks, ElementsAre(9));
  EXPECT_EQ(wall.key, "wall.2");
}

TEST_F(DataBuilderTest, UnknownFieldsAreSkippedWhateverTheirWireType) {
  Wire extras;
  // One unknown field for each way of encoding a value: varint, 64-bit, length-delimited, group
  // and 32-bit. The group holds a field 1, a number that the messages here know, so a reader that
  // skipped only the group's start would take the content for a field of the enclosing message.
  extras.Varint(50, 7).Fixed64(51, 1).Bytes(52, "junk").Group(53, Wire().Varint(1, 1)).Fixed32(54, 2);
  // The extras stand before, between and after the known fields. A skip that consumed one byte too
  // many or too few would therefore damage the next known header, or the end of the message.
  Wire level = Wire().Raw(extras.str()).Int(2, 3).Raw(extras.str()).Cells(4, {0, 2}).Raw(extras.str());
  Wire pack = Wire().Raw(extras.str()).Message(12, level).Raw(extras.str());
  Wire root = Wire()
                  .Raw(extras.str())
                  .Message(1, Wire().Raw(extras.str()).Bytes(100, "k"))
                  .Message(2, pack)
                  .Message(3, Wire().Raw(extras.str()).Int(1, 4))
                  .Raw(extras.str());
  auto r = DataBuilder::Deserialize<Data::Root>(root.str());
  EXPECT_EQ(r->savedata->key, "k");
  ASSERT_EQ(r->packs.size(), 1u);
  EXPECT_EQ(r->packs[0]->levels[0]->width, 3);
  EXPECT_THAT(r->packs[0]->levels[0]->flows, ElementsAre(Bytes{0, 2}));
  EXPECT_EQ(r->walls[0].num, 4);
}

// Protobuf allows fields in any order. The key has number 100 and would normally be written last,
// so reading it first checks that no order is relied on.
TEST_F(DataBuilderTest, KeyFirstOrLastReadsTheSame) {
  auto first = ReadLevel(Wire().Bytes(100, "pack.1").Int(1, 1).Int(2, 5).str());
  auto last = ReadLevel(Wire().Int(1, 1).Int(2, 5).Bytes(100, "pack.1").str());
  EXPECT_EQ(first->key, "pack.1");
  EXPECT_EQ(last->key, "pack.1");
  EXPECT_EQ(first->num, last->num);
}

TEST_F(DataBuilderTest, ScalarsOverwriteAndRepeatedRunsConcatenate) {
  // Width occurs twice and the later 6 replaces the 4. The second width also interrupts the run of
  // flows, which must go on appending afterwards and not start a new list.
  auto level = ReadLevel(Wire()
                             .Int(2, 4)
                             .Cells(4, {0, 1})
                             .Cells(4, {2, 3})
                             .Int(2, 6)
                             .Cells(4, {4, 5})
                             .Cells(5, {0, 1})
                             .Cells(5, {1, 2})
                             .str());
  EXPECT_EQ(level->width, 6);
  EXPECT_THAT(level->flows, ElementsAre(Bytes{0, 1}, Bytes{2, 3}, Bytes{4, 5}));
  EXPECT_THAT(level->walls, ElementsAre(Bytes{0, 1}, Bytes{1, 2}));

  // The same rule for a pack, with a bool: the second onSale is an explicit 0 and must overwrite
  // the earlier 1, even though 0 is also the default.
  auto pack = DataBuilder::Deserialize<Data::Package>(
      Wire().Bytes(4, "a").Varint(9, 1).Bytes(4, "b").Message(12, Wire().Int(1, 0)).Varint(9, 0).str());
  EXPECT_THAT(pack->levelSceneTitle, ElementsAre("a", "b"));
  EXPECT_FALSE(pack->onSale);
  EXPECT_EQ(pack->levels.size(), 1u);
}

// Blocks may arrive packed, as one length-delimited run, or unpacked, with one header per value.
// The forms can be mixed within a message, with one exception: a packed run directly after an
// unpacked value is an error (see MalformedDataFailsTheRead). With another field in between, as in
// the third case, it is accepted.
TEST_F(DataBuilderTest, BlocksPackedAndUnpackedRuns) {
  struct Case {
    const char* name;
    Wire wire;
    std::vector<std::int32_t> want;
  } cases[] = {
      {"packed then unpacked", Wire().Packed(6, {1, 2}).Int(6, 3).Int(6, 4), {1, 2, 3, 4}},
      {"packed then packed", Wire().Packed(6, {1}).Packed(6, {2, 3}), {1, 2, 3}},
      {"unpacked, other field, packed", Wire().Int(6, 1).Int(2, 5).Packed(6, {2}), {1, 2}},
      {"empty packed", Wire().Packed(6, {}), {}},
      {"negative values", Wire().Packed(6, {-3}).Int(6, -2), {-3, -2}},
  };
  for (auto& c : cases) {
    // Values must keep their wire order across the runs: {1, 2} packed, then 3 and 4 one by one,
    // give 1, 2, 3, 4.
    auto level = ReadLevel(c.wire.str());
    EXPECT_EQ(level->blocks, c.want) << c.name;
  }
  // In a wall the blocks are field 5, not 6 as in a level, so the mixed form is checked for that
  // message separately.
  auto wall = DataBuilder::Deserialize<Data::Wall>(Wire().Packed(5, {7}).Int(5, 8).str());
  EXPECT_THAT(wall->blocks, ElementsAre(7, 8));
}

TEST_F(DataBuilderTest, MalformedDataFailsTheRead) {
  // Each expected text is a part of the message and names the innermost type and field reached.
  // For example, 12 02 08 80 opens a pack of two bytes: 08 is the header of num, and 80 announces
  // a further varint byte that the pack's length no longer covers. The error thus belongs to
  // Data.Package and not to Data.Root.
  struct Case {
    const char* name;
    std::string root;
    const char* error;
  } cases[] = {
      {"unpacked blocks directly followed by packed", InRoot(Wire().Int(6, 1).Int(6, 2).Packed(6, {3})),
       "Data.Level: blocks (field 6): wire type 2 inside a run of unpacked values"},
      {"wall blocks likewise", Wire().Message(3, Wire().Int(5, 1).Packed(5, {3})).str(),
       "Data.Wall: blocks (field 5)"},
      {"bool other than 0 or 1", Wire().Message(2, Wire().Varint(9, 2)).str(),
       "Data.Package: onSale (field 9): boolean value 2 is not 0 or 1"},
      {"art flag 2", InRoot(Wire().Varint(7, 2)), "Data.Level: isArtLevel (field 7): boolean value 2"},
      {"int as length-delimited", InRoot(Wire().Bytes(2, "x")), "Data.Level: width (field 2): wire type 2"},
      {"bytes as varint", InRoot(Wire().Varint(4, 1)), "Data.Level: flows (field 4): wire type 0"},
      {"message as fixed32", Wire().Fixed32(2, 1).str(), "Data.Root: packs (field 2): wire type 5"},
      {"blocks as fixed32", InRoot(Wire().Fixed32(6, 1)), "Data.Level: blocks (field 6): wire type 5"},
      {"truncated string", Hex("0a 05 a2 06 05 61"), "truncated"},
      {"truncated varint", Hex("12 02 08 80"), "Data.Package: num (field 1): truncated"},
      {"message longer than its parent", Hex("12 03 62 09 10"), "Data.Package: levels (field 12): truncated"},
      // Lengths are checked before anything is sized by them: this one would ask for 2 GiB.
      {"bytes longer than the data", Hex("12 08 62 06 22 ff ff ff ff 07"),
       "Data.Level: flows (field 4): truncated value (length 2147483647)"},
      {"string longer than the data", Hex("12 04 12 04 61 62"),
       "Data.Package: name (field 2): truncated value (length 4)"},
      {"packed run longer than its message", Hex("12 05 62 03 32 05 01"),
       "Data.Level: blocks (field 6): truncated value (length 5)"},
      {"field number 0", Hex("00"), "Data.Root: invalid or truncated field header"},
      {"truncated header", Hex("80"), "invalid or truncated field header"},
      {"unknown field with wire type 7", Hex("12 02 fa 01"), "Data.Package"},
      {"stray end group", Hex("24"), "Data.Root: malformed unknown field 4"},
  };
  // The text is matched as a substring, so wording around it may change, but type name, field name
  // and number are fixed by these cases. The case name is printed on failure, since all cases
  // share this line.
  for (auto& c : cases) EXPECT_THAT(ReadError(c.root), HasSubstr(c.error)) << c.name;
}

TEST_F(DataBuilderTest, FailedReadOfManyLevelsUnwindsEveryHolder) {
  // A pack of 200,000 empty levels, then a bool that fails the read: every holder leaves the
  // pool again, one at a time (a linear search per holder made this take many seconds).
  std::string pack;
  // 62 is field 12 as length-delimited and 00 its length, so two bytes make one level. The invalid
  // bool comes after all of them, when every level has already been read.
  for (int i = 0; i < 200000; ++i) pack += Hex("62 00");
  const std::string root = Wire().Message(2, Wire().Raw(pack).Varint(9, 2)).str();
  EXPECT_THAT(ReadError(root), HasSubstr("Data.Package: onSale (field 9): boolean value 2"));
  // The exception has to destroy the partly built root on its way out. Any entry left here would
  // be a pointer to a destroyed holder.
  EXPECT_TRUE(ContextPool::list().empty());
}

TEST_F(DataBuilderTest, NumbersUseTheSignedVarintEncoding) {
  // -1 as int32 is ten bytes on the wire; a wider varint keeps its low 32 bits.
  auto level = ReadLevel(Wire().Int(1, -1).Varint(2, 0x100000005ull).str());
  // A read that stopped after five bytes would leave the rest of the ten-byte value to be taken
  // for headers, and the width below would go wrong too.
  EXPECT_EQ(level->num, -1);
  EXPECT_EQ(level->width, 5);
}

// A singular message field that occurs twice is merged, not replaced: the second savedata carries
// only an unknown field, and the key from the first must survive it.
TEST_F(DataBuilderTest, SavedataMergesIntoTheRootsHolder) {
  auto root = DataBuilder::Deserialize<Data::Root>(
      Wire().Message(1, Wire().Bytes(100, "first")).Message(1, Wire().Varint(50, 1)).str());
  ASSERT_TRUE(root->savedata);
  EXPECT_EQ(root->savedata->key, "first");
  // One entry means that the second occurrence was read into the existing holder; a newly created
  // one would have registered as well.
  EXPECT_EQ(ContextPool::list().size(), 1u);

  root = DataBuilder::Deserialize<Data::Root>(
      Wire().Message(1, Wire().Bytes(100, "first")).Message(1, Wire().Bytes(100, "second")).str());
  // Merging still lets a later scalar win: when both occurrences carry a key, the second one
  // stays.
  EXPECT_EQ(root->savedata->key, "second");
}

TEST_F(DataBuilderTest, HoldersRegisterInReadingOrder) {
  // The pack's own key is placed between its two levels on purpose. The pack must be listed before
  // a.0 all the same, so it has to register when its reading begins and not when its key becomes
  // known.
  Wire pack0 =
      Wire().Message(12, Wire().Bytes(100, "a.0")).Bytes(100, "a").Message(12, Wire().Bytes(100, "a.1"));
  Wire pack1 = Wire().Bytes(100, "b").Message(12, Wire().Bytes(100, "b.0"));
  auto root = DataBuilder::Deserialize<Data::Root>(Wire()
                                                       .Message(2, pack0)
                                                       .Message(1, Wire().Bytes(100, "save"))
                                                       .Message(2, pack1)
                                                       .Message(3, Wire())
                                                       .str());
  std::vector<std::string> keys;
  for (auto* h : ContextPool::list()) keys.push_back(h->GetKey());
  // The order follows the data, not the field numbers: "save" is field 1 but stands between the
  // packs, as written. Neither the root nor the wall has an entry.
  EXPECT_THAT(keys, ElementsAre("a", "a.0", "a.1", "save", "b", "b.0"));

  // The pool holds plain pointers and does not keep the holders alive. Destroying the root
  // destroys them, and each must take itself off the list.
  root.reset();
  EXPECT_TRUE(ContextPool::list().empty());
}

// A type's key is its position in knownTypes, so the two must change together: Data::Root has key
// 3 and knownTypes[3] is "Data.Root". A type that is not in the table, such as SaveData, gives -1.
TEST_F(DataBuilderTest, KeysAndGenericDeserialize) {
  EXPECT_EQ(DataBuilder::GetKey<Data::GameData>(), 0);
  EXPECT_EQ(DataBuilder::GetKey<Data::Level>(), 1);
  EXPECT_EQ(DataBuilder::GetKey<Data::Package>(), 2);
  EXPECT_EQ(DataBuilder::GetKey<Data::Root>(), 3);
  EXPECT_EQ(DataBuilder::GetKey<Data::Wall>(), 4);
  EXPECT_EQ(DataBuilder::GetKey<Data::SaveData>(), -1);
  EXPECT_EQ(DataBuilder::knownTypes[3], "Data.Root");

  // An existing object is filled in place: repeated fields append, scalars overwrite.
  auto existing = std::make_shared<Data::Level>();
  existing->flows.push_back({9});
  existing->width = 2;
  const std::string bytes = Wire().Cells(4, {1}).Int(3, 4).str();
  // The stream reads straight from the memory of bytes and makes no copy, so the string is a named
  // variable that outlives the stream.
  google::protobuf::io::CodedInputStream in(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            static_cast<int>(bytes.size()));
  // The key 1 selects Level and must match the type of the object passed in. The same object comes
  // back; its width of 2 stays because the data does not mention that field.
  auto out = DataBuilder::Deserialize(1, existing, in);
  EXPECT_EQ(out.get(), existing.get());
  EXPECT_THAT(existing->flows, ElementsAre(Bytes{9}, Bytes{1}));
  EXPECT_EQ(existing->width, 2);
  EXPECT_EQ(existing->height, 4);

  google::protobuf::io::CodedInputStream in2(nullptr, 0);
  // Keys in use run from 0 to 4. For 7 the result is null and not an exception, so a caller of the
  // generic form has to check for it.
  EXPECT_EQ(DataBuilder::Deserialize(7, nullptr, in2), nullptr);
}

}  // namespace
