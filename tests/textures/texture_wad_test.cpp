/*
 * Runs BuildTextureWad on small made-up inputs and checks the WAD file it leaves on disk byte for
 * byte. A test first writes the texture list, whose items pair a name with the map or temporary
 * file that holds it, then the sources it needs, and only then builds. ExpectWad compares the
 * finished file with the expected lumps, and AddedLines picks the console lines about animation
 * frames. The last tests check how a build fails: a texture or map that can't be found, and a WAD
 * that can't be created.
 */
#include "textures/texture_wad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/io_error.h"
#include "support/bsp_builder.h"
#include "support/package_builder.h"
#include "support/wad_reader.h"
#include "textures/texture_env.h"

namespace bldosrt {
namespace {

using test::Bytes;
using test::Miptex;
using test::MiptexRecord;
using test::TextureLumpData;

// The attribute goes in front of the text as one character, so the expected log lines below start
// with it.
const std::string kMessage(1, static_cast<char>(log_attr::kMessage));

struct Lump {
  std::string name;  // the directory's name
  Bytes record;      // what the record must hold
};

class BuildTextureWadTest : public test::TextureTest {
 protected:
  std::string WadPath() { return Work("gfx/Brimlock.wad"); }

  void Build(const UsedTextures& used) {
    // The directory has to exist before the build, which doesn't create it: the last test passes a
    // path without one and gets an IoError.
    test::MakeDirs(Work("gfx"));
    BuildTextureWad(console_, list_, Quake(), WadPath(), used);
  }

  // The file as a whole: the header, the records one after the other from offset 12, then the
  // directory, in the expected order.
  void ExpectWad(const std::vector<Lump>& lumps) {
    const Bytes file = test::ReadFile(WadPath());
    const test::WadFile wad = test::ReadWad(file);
    EXPECT_EQ(wad.magic, "WAD2");
    // A fatal assertion, because the loop indexes wad.lumps by the expected count. It leaves only
    // this helper, so the calling test still goes on to its own checks.
    ASSERT_EQ(wad.lump_count, static_cast<std::int32_t>(lumps.size()));
    std::int32_t offset = 12;
    for (std::size_t i = 0; i < lumps.size(); ++i) {
      SCOPED_TRACE(lumps[i].name);
      const test::WadLump& lump = wad.lumps[i];
      // The directory holds at most 16 characters of a name, so a Lump may carry a longer one: a
      // 23-character name is compared by its first 16.
      EXPECT_EQ(lump.Name(), lumps[i].name.substr(0, 16));
      EXPECT_EQ(lump.offset, offset);
      EXPECT_EQ(lump.size, static_cast<std::int32_t>(lumps[i].record.size()));
      EXPECT_EQ(lump.disk_size, lump.size);
      EXPECT_EQ(lump.type, 0x44);
      EXPECT_EQ(lump.compression, 0);
      EXPECT_EQ(lump.padding, 0);
      std::string field = lumps[i].name.substr(0, 16);
      // The rest of the field must be zero bytes: "wall" is compared as four letters and twelve
      // zeros. A 16-character name leaves no room for a zero.
      field.resize(16, '\0');
      EXPECT_EQ(lump.NameField(), field);
      EXPECT_EQ(lump.data, lumps[i].record);
      // Each record must start where the one before ended, so a gap or an overlap shows at the
      // next lump, or at the directory offset after the last.
      offset += lump.size;
    }
    EXPECT_EQ(wad.directory_offset, offset);
    // With 32 bytes for each directory entry, nothing may follow the directory: seven lumps end
    // the file 224 bytes after its offset.
    EXPECT_EQ(file.size(), static_cast<std::size_t>(offset) + 32 * lumps.size());
  }

  std::vector<std::string> AddedLines() const {
    std::vector<std::string> added;
    for (const std::string& line : console_.log.lines) {
      // Keeps only the frame report; other lines the build may log don't disturb the comparison.
      if (line.find("animated") != std::string::npos) added.push_back(line);
    }
    return added;
  }
};

// The used names sort as '*' (0x2A), '+' (0x2B), then letters, whatever order Build gets them in.
// "+0slime" brings in "+2slime" and "+bslime", which follow the used ones rather than being sorted
// among them. "unused" is in the list and the map but must stay out.
TEST_F(BuildTextureWadTest, HoldsTheUsedTexturesInByteOrderThenTheFurtherFrames) {
  WriteList({"*water0=e1m1", "+0slime=e1m1", "+2slime=\\temp\\tex2.tmp", "+bslime=e1m1", "floor=\\temp\\tex1.tmp",
             "sky1=e1m1", "unused=e1m1", "wall=e1m1"});
  WriteTempTexture(1, MiptexRecord(Miptex{"FloorPkg", 32, 32, 1}));
  WriteTempTexture(2, MiptexRecord(Miptex{"+2slime", 16, 16, 2}));
  WritePak({{"e1m1", TextureLumpData({Miptex{"WALL", 64, 16, 3}, Miptex{"*water0", 16, 16, 4},
                                      Miptex{"sky1", 32, 16, 5}, Miptex{"+0slime", 16, 16, 6},
                                      Miptex{"+bslime", 16, 16, 7}, Miptex{"unused", 16, 16, 8}})}});
  Build({"wall", "sky1", "floor", "+0slime", "*water0"});
  ExpectWad({
      {"*water0", MiptexRecord(Miptex{"*water0", 16, 16, 4})},
      {"+0slime", MiptexRecord(Miptex{"+0slime", 16, 16, 6})},
      {"floor", MiptexRecord(Miptex{"FloorPkg", 32, 32, 1})},  // the package's record, with its own name
      {"sky1", MiptexRecord(Miptex{"sky1", 32, 16, 5})},
      {"wall", MiptexRecord(Miptex{"wall", 64, 16, 3})},  // renamed to the name the maps use
      {"+2slime", MiptexRecord(Miptex{"+2slime", 16, 16, 2})},
      {"+bslime", MiptexRecord(Miptex{"+bslime", 16, 16, 7})},
  });
  EXPECT_EQ(AddedLines(), std::vector<std::string>{kMessage + "Added 2 animated texture frames"});
}

// One used frame brings in the whole family, over both the digit and the letter sequence. The gaps
// after "+4" and between "+a" and "+j" must not end the search.
TEST_F(BuildTextureWadTest, SixFurtherFramesOfAFamilyMakeSevenRecords) {
  const std::vector<std::string> frames = {"+0lava", "+1lava", "+2lava", "+3lava", "+4lava", "+alava", "+jlava"};
  std::vector<std::string> items;
  std::vector<Miptex> textures;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    items.push_back(frames[i] + "=e1m1");
    // The last number differs for each frame (0, 10, up to 60), so the records differ in more than
    // their names.
    textures.push_back(Miptex{frames[i], 16, 16, static_cast<std::uint8_t>(10 * i)});
  }
  // "+klava" is in the list and in the map, so only its letter, one past 'j', can keep it out.
  items.push_back("+klava=e1m1");
  textures.push_back(Miptex{"+klava", 16, 16, 99});
  WriteList(items);
  WritePak({{"e1m1", TextureLumpData(textures)}});
  Build({"+0lava"});
  std::vector<Lump> expected;
  for (std::size_t i = 0; i < frames.size(); ++i) expected.push_back({frames[i], MiptexRecord(textures[i])});
  ExpectWad(expected);  // "+klava" is no frame of the family
  EXPECT_EQ(AddedLines(), std::vector<std::string>{kMessage + "Added 6 animated texture frames"});
}

// "+0slime" and "+1slime" belong to one family and each could bring in the other and "+2slime".
// Used frames must not be repeated, and "+2slime" is added once, so the report counts 1.
TEST_F(BuildTextureWadTest, FramesInUseAreWrittenOnceAmongTheUsedOnes) {
  WriteList({"+0slime=e1m1", "+1slime=e1m1", "+2slime=e1m1", "stone=e1m1"});
  // The map holds the frames in reverse, which shows that the order in the WAD doesn't come from
  // the map.
  WritePak({{"e1m1", TextureLumpData({Miptex{"+2slime", 16, 16, 3}, Miptex{"+1slime", 16, 16, 2},
                                      Miptex{"+0slime", 16, 16, 1}, Miptex{"stone", 16, 16, 4}})}});
  Build({"+0slime", "+1slime", "stone"});
  ExpectWad({
      {"+0slime", MiptexRecord(Miptex{"+0slime", 16, 16, 1})},
      {"+1slime", MiptexRecord(Miptex{"+1slime", 16, 16, 2})},
      {"stone", MiptexRecord(Miptex{"stone", 16, 16, 4})},
      {"+2slime", MiptexRecord(Miptex{"+2slime", 16, 16, 3})},
  });
  EXPECT_EQ(AddedLines(), std::vector<std::string>{kMessage + "Added 1 animated texture frames"});
}

// "+kslime" starts with '+' but is no frame, so it is written as a plain texture and doesn't bring
// in "+0slime", although that one is available.
TEST_F(BuildTextureWadTest, ANameBeyondJIsNotAnimated) {
  WriteList({"+0slime=e1m1", "+kslime=e1m1"});
  WritePak({{"e1m1", TextureLumpData({Miptex{"+kslime", 16, 16, 1}, Miptex{"+0slime", 16, 16, 2}})}});
  Build({"+kslime"});
  ExpectWad({{"+kslime", MiptexRecord(Miptex{"+kslime", 16, 16, 1})}});
  EXPECT_TRUE(AddedLines().empty());
}

TEST_F(BuildTextureWadTest, LongNamesFillTheNameFieldWithoutATerminator) {
  const std::string sixteen = "sixteen_chars_ab";
  // The list holds the 23-character form while Build is given all 24, so the lookup must cut the
  // name the same way to find it. The directory then shows "a_name_of_twenty".
  const std::string long_name = "a_name_of_twenty_five_ch";  // 24 characters: taken as its first 23
  const std::string cut = long_name.substr(0, 23);
  WriteList({cut + "=\\temp\\tex1.tmp", sixteen + "=e1m1"});
  WriteTempTexture(1, MiptexRecord(Miptex{"long", 16, 16, 2}));
  WritePak({{"e1m1", TextureLumpData({Miptex{sixteen, 16, 16, 1}})}});
  Build({sixteen, long_name});
  ExpectWad({
      {cut, MiptexRecord(Miptex{"long", 16, 16, 2})},
      {sixteen, MiptexRecord(Miptex{sixteen, 16, 16, 1})},
  });
}

// The empty name has both a list item and a texture in the map, so its absence comes from the name
// itself and not from a failed lookup. It must not end the build either.
TEST_F(BuildTextureWadTest, AnEmptyNameGetsNoLump) {
  WriteList({"=e1m1", "wall=e1m1"});
  WritePak({{"e1m1", TextureLumpData({Miptex{"", 16, 16, 1}, Miptex{"wall", 16, 16, 2}})}});
  Build({"", "wall"});
  ExpectWad({{"wall", MiptexRecord(Miptex{"wall", 16, 16, 2})}});
}

TEST_F(BuildTextureWadTest, AMissingUsedTextureIsFatal) {
  WriteList({"wall=e1m1"});
  WritePak({{"e1m1", TextureLumpData({Miptex{"wall", 16, 16, 2}})}});
  // "wall" can be found, so the message must name the one texture that can't.
  EXPECT_EQ(FatalMessageOf([&] { Build({"door", "wall"}); }), "Texture not found : door");
}

// The used texture is there; only the further frame points to a map the pak lacks. A frame added
// by the build is as binding as a used one and isn't skipped.
TEST_F(BuildTextureWadTest, AFrameWhoseMapIsMissingIsFatal) {
  WriteList({"+0slime=e1m1", "+1slime=e9m9"});
  WritePak({{"e1m1", TextureLumpData({Miptex{"+0slime", 16, 16, 2}})}});
  EXPECT_EQ(FatalMessageOf([&] { Build({"+0slime"}); }), "Quake file not found : maps/e9m9.bsp");
}

TEST_F(BuildTextureWadTest, AWadThatCannotBeCreatedIsAnIoError) {
  // With an empty list "wall" couldn't be found either, yet the failed creation is the error that
  // must come out.
  WriteList({});
  EXPECT_THROW(BuildTextureWad(console_, list_, Quake(), Work("no/such/dir/Brimlock.wad"), {"wall"}), IoError);
}

}  // namespace
}  // namespace bldosrt
