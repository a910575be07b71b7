#include "textures/texture_copy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/byte_cursor.h"
#include "support/bsp_builder.h"
#include "support/package_builder.h"
#include "textures/texture_env.h"

namespace bldosrt {
namespace {

using test::Bytes;
using test::Miptex;
using test::MiptexRecord;
using test::TextureLumpData;
using test::WriteFile;

Bytes Concat(const Bytes& a, const Bytes& b) {
  Bytes joined = a;
  joined.insert(joined.end(), b.begin(), b.end());
  return joined;
}

// Sets a record's width and height fields, so that it claims more pixels than it holds.
void ClaimSize(Bytes& bytes, std::size_t record, std::uint32_t width, std::uint32_t height) {
  ByteWriter fields;
  fields.PutU32(width);
  fields.PutU32(height);
  std::copy(fields.Bytes().begin(), fields.Bytes().end(), bytes.begin() + static_cast<std::ptrdiff_t>(record + 16));
}

class CopyTextureTest : public test::TextureTest {
 protected:
  // CopyTexture into memory; the bytes written, or none when it reported not found.
  std::optional<Bytes> Copy(const std::string& name, bool must_find = false) {
    MemoryStream output;
    const bool found = CopyTexture(console_, list_, Quake(), name, output, must_find);
    if (!found) {
      EXPECT_EQ(output.Size(), 0u) << "nothing is written for a texture not found";
      return std::nullopt;
    }
    return output.Bytes();
  }
};

TEST_F(CopyTextureTest, APackageTextureWinsAndKeepsItsOwnName) {
  WriteList({"stone=e1m1", "wall=\\temp\\tex1.tmp", "wall=e1m1"});
  WriteTempTexture(1, MiptexRecord(Miptex{"WallOfPkg", 16, 32, 5}));
  WritePak({{"e1m1", TextureLumpData({Miptex{"wall", 16, 32, 9}, Miptex{"stone", 16, 16, 2}})}});
  EXPECT_EQ(Copy("wall"), MiptexRecord(Miptex{"WallOfPkg", 16, 32, 5}));
  EXPECT_EQ(Copy("stone"), MiptexRecord(Miptex{"stone", 16, 16, 2}));
}

// A package texture's file is tried by its exact name first; one that lies there in another
// letter case (a file definition may have written it so) is still found, as any name is.
TEST_F(CopyTextureTest, APackageTextureFileInAnotherLetterCaseIsFound) {
  WriteList({"moss=\\temp\\tex2.tmp", "wall=\\temp\\tex1.tmp"});
  WriteTempTexture(1, MiptexRecord(Miptex{"wall", 16, 16, 5}));
  WriteFile(Work("temp/TEX2.TMP"), MiptexRecord(Miptex{"moss", 16, 32, 6}));
  EXPECT_EQ(Copy("wall"), MiptexRecord(Miptex{"wall", 16, 16, 5}));
  EXPECT_EQ(Copy("moss"), MiptexRecord(Miptex{"moss", 16, 32, 6}));
  EXPECT_EQ(Copy("wall"), MiptexRecord(Miptex{"wall", 16, 16, 5}));
}

TEST_F(CopyTextureTest, AMapTextureIsFoundIgnoringCaseAndTakesTheRequestedName) {
  WriteList({"*water0=e1m2", "+0slime=e1m2", "lava*=e1m2", "rock=e1m2", "sixteen_chars_ab=e1m2"});
  WritePak(
      {{"E1M2", TextureLumpData({Miptex{"ROCK", 32, 16, 3}, Miptex{"*Water0", 16, 16, 4}, Miptex{"+0SLIME", 16, 16, 5},
                                 Miptex{"Lava", 16, 16, 6}, Miptex{"SIXTEEN_CHARS_AB", 16, 16, 7}})}});
  struct Case {
    std::string name;
    Miptex written;  // the record as it must come out
  };
  const Case cases[] = {
      {"rock", {"rock", 32, 16, 3}},
      {"*water0", {"*water0", 16, 16, 4}},  // a leading "*" is part of the name
      {"+0slime", {"+0slime", 16, 16, 5}},
      {"lava*", {"lava*", 16, 16, 6}},  // searched without its trailing "*", stored with it
      {"sixteen_chars_ab", {"sixteen_chars_ab", 16, 16, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Copy(c.name), MiptexRecord(c.written));
  }
}

TEST_F(CopyTextureTest, EmptySlotsAndSlotsOutsideTheFileArePassedOver) {
  WriteList({"wall=e1m1"});
  Bytes lump =
      test::TextureLumpWithSlots({std::nullopt, Miptex{"floor", 16, 16, 1}, std::nullopt, Miptex{"wall", 16, 16, 8}});
  // The third slot points far beyond the file: seeking there would fail the stream for the
  // fourth.
  ByteWriter stray;
  stray.PutI32(0x7000000);
  std::copy(stray.Bytes().begin(), stray.Bytes().end(), lump.begin() + 12);
  WritePak({{"e1m1", lump}});
  EXPECT_EQ(Copy("wall"), MiptexRecord(Miptex{"wall", 16, 16, 8}));
}

TEST_F(CopyTextureTest, ACountBeyondTheLumpReadsOnlyTheSlotsTheLumpHolds) {
  WriteList({"door=e1m1", "wall=e1m1"});
  Bytes lump = TextureLumpData({Miptex{"floor", 16, 16, 1}, Miptex{"wall", 16, 16, 8}});
  ByteWriter count;
  count.PutI32(0x40000000);
  std::copy(count.Bytes().begin(), count.Bytes().end(), lump.begin());
  WritePak({{"e1m1", lump}});
  EXPECT_EQ(Copy("wall"), MiptexRecord(Miptex{"wall", 16, 16, 8}));
  EXPECT_EQ(Copy("door"), std::nullopt);  // after the two slots, not a billion
}

TEST_F(CopyTextureTest, AMapTextureMayComeFromAPlainFile) {
  WriteList({"wall=start"});
  test::MakeDirs(Id1("maps"));
  WriteFile(Id1("maps/start.bsp"), test::QuakeMapBsp(TextureLumpData({Miptex{"Wall", 16, 16, 4}})));
  EXPECT_EQ(Copy("wall"), MiptexRecord(Miptex{"wall", 16, 16, 4}));
}

TEST_F(CopyTextureTest, WhatTheSourcesDoNotHoldIsNotFound) {
  WriteList({"abc=e1m1", "gone=\\temp\\tex9.tmp", "new=e1m3", "old=e1m2", "walls=e1m1"});
  WriteFile(Id1("pak0.pak"), test::PakArchive({
                                 {"maps/e1m1.bsp", test::QuakeMapBsp(TextureLumpData({Miptex{"wall", 16, 16, 1}}))},
                                 {"maps/e1m2.bsp", test::QuakeMapBsp(TextureLumpData({Miptex{"old", 16, 16, 1}}), 28)},
                                 {"maps/e1m3.bsp", test::QuakeMapBsp(TextureLumpData({Miptex{"new", 16, 16, 1}}), 30)},
                             }));
  EXPECT_EQ(Copy("wall"), std::nullopt);   // the list does not name it
  EXPECT_EQ(Copy("walls"), std::nullopt);  // the map does not hold it
  EXPECT_EQ(Copy("gone"), std::nullopt);   // no such temporary file
  EXPECT_EQ(Copy("new"), std::nullopt);    // a BSP of version 30
  EXPECT_EQ(Copy("abc"), std::nullopt);
  EXPECT_EQ(Copy("old"), MiptexRecord(Miptex{"old", 16, 16, 1}));  // version 28 reads
  EXPECT_EQ(Copy(""), std::nullopt);
}

TEST_F(CopyTextureTest, AMissingTextureIsFatalWhenItMustBeFound) {
  WriteList({"new=e1m3"});
  WritePak({{"e1m3", TextureLumpData({Miptex{"other", 16, 16, 1}})}});
  EXPECT_EQ(FatalMessageOf([&] { Copy("new", true); }), "Texture not found : new");
}

TEST_F(CopyTextureTest, AMissingMapIsFatalForTheLookupToo) {
  WriteList({"wall=e9m9"});
  EXPECT_EQ(FatalMessageOf([&] { Copy("wall"); }), "Quake file not found : maps/e9m9.bsp");
}

TEST_F(CopyTextureTest, AMissingListIsFatal) {
  EXPECT_EQ(FatalMessageOf([&] { Copy("wall"); }), "Texture list not found (file BLDOSRT.TEX)");
}

// A record that claims more pixels than its source holds is copied as far as the source goes,
// never padded out to what it claims.
TEST_F(CopyTextureTest, ARecordIsCopiedOnlyAsFarAsItsSourceHoldsIt) {
  WriteList({"big=e1m1", "short=\\temp\\tex1.tmp"});
  Bytes temp = MiptexRecord(Miptex{"short", 16, 16, 2});
  ClaimSize(temp, 0, 4096, 4096);
  WriteTempTexture(1, temp);
  EXPECT_EQ(Copy("short"), temp);

  // In a map the texture lump ends it, though the archive goes on behind it.
  Bytes lump = TextureLumpData({Miptex{"big", 16, 16, 3}});
  ClaimSize(lump, 8, 1024, 1024);
  const Bytes after(4096, 0xEE);
  WriteFile(Id1("pak0.pak"), test::PakArchive({{"maps/e1m1.bsp", test::QuakeMapBsp(lump)}, {"maps/e1m2.bsp", after}}));
  EXPECT_EQ(Copy("big"), Bytes(lump.begin() + 8, lump.end()));
}

TEST_F(CopyTextureTest, TheRecordIsAppendedToWhatTheOutputHolds) {
  WriteList({"a=\\temp\\tex1.tmp"});
  WriteTempTexture(1, MiptexRecord(Miptex{"a", 16, 16, 1}));
  MemoryStream output;
  output.Write("head");
  EXPECT_TRUE(CopyTexture(console_, list_, Quake(), "a", output, true));
  EXPECT_EQ(output.Bytes(), Concat(test::ToBytes("head"), MiptexRecord(Miptex{"a", 16, 16, 1})));
  EXPECT_TRUE(list_.loaded);
}

}  // namespace
}  // namespace bldosrt
