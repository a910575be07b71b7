/*
 * Tests writing texture lumps and whole BSP files by reading them back. Texture makes records with
 * predictable pixels, and BspWith puts a lump built from them among filler lumps. The first test
 * reads the lump through a stream slot by slot. The second stores a BSP with a name block in place
 * of its textures and lets RebuildBsp restore them from a Quake archive, while the last checks the
 * file layout alone.
 */
#include "textures/texture_lump_writer.h"

#include <gtest/gtest.h>

#include "mapgen/map_record_writer.h"
#include "platform/char_arrays.h"
#include "textures/bsp_rebuild.h"
#include "textures/bsp_writer.h"
#include "textures/texture_env.h"
#include "textures/texture_lump.h"

namespace bldosrt {
namespace {

using test::Bytes;

TextureRecord Texture(const std::string& name, std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
  TextureRecord texture;
  StringToChars(name, texture.header.name);
  texture.header.width = width;
  texture.header.height = height;
  const std::uint32_t area = width * height;
  // Offsets count from the start of the record, whose header takes 40 bytes. For 16 x 16 the area
  // is 256, giving 40, 296, 360 and 376.
  texture.header.mip_offsets = {40, 40 + area, 40 + area + area / 4, 40 + area + area / 4 + area / 16};
  // The four mip levels add up to 85/64 of the area: 256 + 64 + 16 + 4 = 340 bytes for 16 x 16.
  // Values wrap at 256, and different seeds keep the textures distinguishable.
  for (std::uint32_t i = 0; i < area * 85 / 64; ++i) texture.pixels.push_back(static_cast<std::uint8_t>(seed + i));
  return texture;
}

// A BSP of the given texture lump, its other lumps of lengths that are no multiples of 4.
BspContents BspWith(const Bytes& texture_lump) {
  BspContents bsp;
  // The lengths run 1, 6, 11, 13 and so on, leaving remainders 1, 2 and 3 by turns, so each filler
  // lump needs padding.
  for (std::size_t i = 0; i < kBspLumpCount; ++i) bsp.lumps[i].assign(4 * i + 1 + i % 3, static_cast<std::uint8_t>(i));
  bsp.lumps[kTextureLump] = texture_lump;
  return bsp;
}

class TextureLumpWriterTest : public test::TextureTest {};

TEST_F(TextureLumpWriterTest, TheRunReadsEachSlotBackWithItsHeaderAndPixels) {
  // The empty middle slot must come back as an empty slot, not shift the flame into its place.
  const std::vector<std::optional<TextureRecord>> slots = {Texture("stone1", 16, 16, 3), std::nullopt,
                                                           Texture("+0flame", 32, 16, 9)};
  test::WriteFile(dir_ / "lump.bsp", WriteBsp(BspWith(WriteTextureLump(slots))));
  ReadStream bsp;
  ASSERT_TRUE(bsp.Open(dir_ / "lump.bsp"));
  const std::optional<TextureLump> lump = ReadTextureLump(bsp);
  ASSERT_TRUE(lump);
  ASSERT_EQ(lump->slots.size(), slots.size());
  for (std::size_t i = 0; i < slots.size(); ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    const std::optional<MiptexHeader> header = ReadSlotHeader(bsp, *lump, lump->slots[i]);
    ASSERT_EQ(header.has_value(), slots[i].has_value());
    if (!header) continue;
    EXPECT_EQ(WriteMiptexHeader(*header), WriteMiptexHeader(slots[i]->header));
    // The pixels are read straight after the header without a seek, so this relies on
    // ReadSlotHeader leaving the stream at the first mip level.
    Bytes pixels(MiptexPixelSize(*header));
    bsp.Read(pixels.data(), pixels.size());
    EXPECT_EQ(pixels, slots[i]->pixels);
  }
  EXPECT_FALSE(bsp.Failed());
}

TEST_F(TextureLumpWriterTest, ABspWithItsTextureLumpLeftOutIsRebuiltByTheRunByteForByte) {
  const std::vector<std::optional<TextureRecord>> slots = {Texture("ground1_6", 16, 16, 60), std::nullopt,
                                                           Texture("*water0", 16, 32, 120), Texture("sky4", 32, 16, 7)};
  const Bytes lump = WriteTextureLump(slots);
  WritePak({{"start", lump}});
  // The items stand in byte order, as the lookup's search needs: "*" sorts before the letters.
  WriteList({"*water0=start", "ground1_6=start", "sky4=start"});
  const BspContents original = BspWith(lump);
  const std::vector<std::string> names = {"ground1_6", "", "*water0", "sky4"};
  const std::string block = WriteTextureNameBlock(names);
  // The empty slot becomes a line holding byte 1. An empty line would be dropped when the block is
  // split, and sky4 would move from slot 3 to slot 2.
  EXPECT_EQ(block, "ground1_6\r\n\x01\r\n*water0\r\nsky4\r\n");

  ByteWriter entry;
  PutMapHead(entry, "tower");
  // The BSP follows the map head, so its lump offsets are not positions in the package file.
  entry.PutBytes(WriteBsp(original, block));
  test::WriteFile(dir_ / "tower.blx", entry.Bytes());
  ReadStream package;
  ASSERT_TRUE(package.Open(dir_ / "tower.blx"));
  const BspInspection inspection = InspectBsp(console_, package);
  EXPECT_TRUE(inspection.texture_lump_left_out);
  EXPECT_EQ(inspection.texture_names, (std::vector<std::string>{"ground1_6", "\x01", "*water0", "sky4"}));
  package.Seek(0);
  // The fixture makes only the temp directory under BrlkExec, so the output's directory is added
  // here.
  test::MakeDirs(Work("maps"));
  RebuildBsp(console_, list_, Quake(), package, Work("maps/tower.bsp"));

  const std::optional<BspContents> rebuilt = ReadBspContents(test::ReadFile(Work("maps/tower.bsp")));
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->version, original.version);
  for (std::size_t i = 0; i < kBspLumpCount; ++i) EXPECT_EQ(rebuilt->lumps[i], original.lumps[i]) << "lump " << i;
}

TEST(WriteBsp, PutsTheLumpsInIndexOrderAtMultiplesOfFour) {
  const BspContents bsp = BspWith(Bytes{1, 2, 3});
  const Bytes file = WriteBsp(bsp);
  const test::BspLayout layout = test::ReadBspLayout(file);
  // The header takes 124 bytes, a version of 4 and 15 lump entries of 8, which is already a
  // multiple of 4.
  std::int32_t position = 124;
  for (std::size_t i = 0; i < kBspLumpCount; ++i) {
    EXPECT_EQ(layout.lumps[i].first, position) << "lump " << i;
    // Rounds up to the next multiple of 4: 6 bytes take 8, and the 3 bytes of the texture lump
    // take 4.
    position += (static_cast<std::int32_t>(bsp.lumps[i].size()) + 3) / 4 * 4;
  }
  // The last lump is padded too, so the file ends on a multiple of 4.
  EXPECT_EQ(static_cast<std::int32_t>(file.size()), position);
  const std::optional<BspContents> read = ReadBspContents(file);
  ASSERT_TRUE(read);
  // Equal lumps also show that the recorded lengths leave the padding out.
  EXPECT_EQ(read->lumps, bsp.lumps);
}

}  // namespace
}  // namespace bldosrt
