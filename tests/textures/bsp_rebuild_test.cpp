#include "textures/bsp_rebuild.h"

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

using test::BspImage;
using test::Bytes;
using test::Miptex;
using test::MiptexRecord;
using test::TextureLumpData;

constexpr std::size_t kEntryOffset = 37;  // the entry's data stands behind other bytes of the package

std::int64_t AlignedToFour(std::int64_t position) { return (position + 3) / 4 * 4; }

std::int32_t I32At(const Bytes& bytes, std::size_t at) {
  return static_cast<std::int32_t>(DecodeU32(bytes.data() + at));
}

class RebuildBspTest : public test::TextureTest {
 protected:
  RebuildBspTest() { test::MakeDirs(Work("maps")); }

  std::string Output() const { return Work("maps/test.bsp"); }

  // Puts the entry's data into a package behind other bytes and rebuilds it from there.
  void Rebuild(const Bytes& entry_data) {
    Bytes file(kEntryOffset, 0xAB);
    file.insert(file.end(), entry_data.begin(), entry_data.end());
    test::WriteFile(dir_ / "test.blx", file);
    ASSERT_TRUE(package_.Open(dir_ / "test.blx"));
    package_.Seek(kEntryOffset);
    RebuildBsp(console_, list_, Quake(), package_, Output());
  }

  // The rebuilt file: the header at 0, then lump by lump from 124 on in index order, each at a
  // multiple of 4 with zeros up to the next, holding the expected contents.
  void ExpectLaidOut(const BspImage& expected) {
    const Bytes file = test::ReadFile(Output());
    const test::BspLayout layout = test::ReadBspLayout(file);
    EXPECT_EQ(layout.version, expected.version);
    std::int64_t position = 124;
    for (std::size_t i = 0; i < test::kBspLumps; ++i) {
      SCOPED_TRACE("lump " + std::to_string(i));
      const auto [offset, length] = layout.lumps[i];
      EXPECT_EQ(offset, position);
      ASSERT_EQ(length, static_cast<std::int32_t>(expected.lumps[i].size()));
      ASSERT_LE(offset + length, static_cast<std::int64_t>(file.size()));
      EXPECT_EQ(Bytes(file.begin() + offset, file.begin() + offset + length), expected.lumps[i]);
      const std::int64_t end = offset + length;
      position = AlignedToFour(end);
      EXPECT_EQ(Bytes(file.begin() + end, file.begin() + std::min<std::int64_t>(position, file.size())),
                Bytes(static_cast<std::size_t>(position - end), 0));
    }
    EXPECT_EQ(static_cast<std::int64_t>(file.size()), position);
  }

  ReadStream package_;
};

TEST_F(RebuildBspTest, APresentTextureLumpIsCopiedLumpByLump) {
  for (const std::int32_t version : {28, 29}) {
    SCOPED_TRACE(version);
    BspImage image = test::SampleLumps(TextureLumpData({Miptex{"wall", 16, 16, 1}, Miptex{"floor", 32, 16, 2}}));
    image.version = version;
    // An older, longer file of that name is replaced.
    test::WriteFile(Output(), Bytes(100000, 0x55));
    Rebuild(test::BspEntryData("test", image));
    ExpectLaidOut(image);
    // No texture was looked up: the list (there is none) was never loaded.
    EXPECT_FALSE(list_.loaded);
    EXPECT_FALSE(package_.Failed());
  }
}

TEST_F(RebuildBspTest, APresentLumpOfLengthZeroTakesTheCurrentPosition) {
  BspImage image = test::SampleLumps(TextureLumpData({}));
  image.lumps[5].clear();
  image.lumps[14].clear();
  Bytes entry = test::BspEntryData("test", image);
  // Its offset is never sought, so one beyond the package does not fail the stream.
  test::SetLumpFields(entry, 16, 5, 0x7fffff00, 0);
  Rebuild(entry);
  ExpectLaidOut(image);
  EXPECT_FALSE(package_.Failed());
}

TEST_F(RebuildBspTest, TheHeaderLengthPlacesTheEncapsulatedBsp) {
  const BspImage image = test::SampleLumps(TextureLumpData({Miptex{"wall", 16, 16, 1}}));
  Bytes entry = test::MapHead("test", 0, 24);
  const Bytes bsp = test::BuildBsp(image);
  entry.insert(entry.end(), bsp.begin(), bsp.end());
  Rebuild(entry);
  ExpectLaidOut(image);
}

TEST_F(RebuildBspTest, ALeftOutTextureLumpIsBuiltFromItsNames) {
  WriteList({"alpha=\\temp\\tex1.tmp", "gamma=e1m1"});
  WriteTempTexture(1, MiptexRecord(Miptex{"AlphaPkg", 32, 16, 1}));
  WritePak({{"e1m1", TextureLumpData({Miptex{"GAMMA", 16, 16, 7}})}});
  BspImage image = test::SampleLumps({});
  Rebuild(test::BspEntryData("test", image, "alpha\r\n\x01\r\ngamma\r\n"));
  image.lumps[2] =
      test::TextureLumpWithSlots({Miptex{"AlphaPkg", 32, 16, 1}, std::nullopt, Miptex{"gamma", 16, 16, 7}});
  ExpectLaidOut(image);
  const Bytes& lump = image.lumps[2];
  const std::int32_t first_record = 40 + 32 * 16 * 85 / 64;
  EXPECT_EQ(I32At(lump, 0), 3);
  EXPECT_EQ(I32At(lump, 4), 16);
  EXPECT_EQ(I32At(lump, 8), -1);
  EXPECT_EQ(I32At(lump, 12), 16 + first_record);
  EXPECT_EQ(lump.size(), 16u + first_record + 40 + 16 * 16 * 85 / 64);
}

// A texture lump whose slots hold the offsets of the records given, each record laid out once, in
// order: slot i holds record slots[i], or -1 for none.
Bytes LumpWithSharedRecords(const std::vector<Miptex>& records, const std::vector<std::optional<std::size_t>>& slots) {
  ByteWriter lump;
  lump.PutI32(static_cast<std::int32_t>(slots.size()));
  std::vector<std::int32_t> offsets;
  auto at = static_cast<std::int32_t>(4 + 4 * slots.size());
  for (const Miptex& record : records) {
    offsets.push_back(at);
    at += static_cast<std::int32_t>(MiptexRecord(record).size());
  }
  for (const std::optional<std::size_t>& record : slots) lump.PutI32(record ? offsets[*record] : -1);
  for (const Miptex& record : records) lump.PutBytes(MiptexRecord(record));
  return lump.Take();
}

TEST_F(RebuildBspTest, EveryNameOfTheBlockIsUsedOnceWhateverItsLineEnds) {
  WriteList({"a=\\temp\\tex1.tmp", "b=\\temp\\tex2.tmp", "c=\\temp\\tex3.tmp"});
  for (int n = 1; n <= 3; ++n) {
    WriteTempTexture(
        n, MiptexRecord(Miptex{std::string(1, static_cast<char>('a' + n - 1)), 16, 16, static_cast<std::uint8_t>(n)}));
  }
  // Four slots; the name listed again shares the record of its first slot.
  const Bytes expected =
      LumpWithSharedRecords({{"c", 16, 16, 3}, {"a", 16, 16, 1}, {"b", 16, 16, 2}}, {0u, 1u, 2u, 1u});
  for (const std::string block : {"c\r\na\r\nb\r\na", "c\na\n\nb\na\n", "\rc\ra\rb\ra\r\r"}) {
    SCOPED_TRACE(testing::PrintToString(block));
    BspImage image = test::SampleLumps({});
    Rebuild(test::BspEntryData("test", image, block));
    image.lumps[2] = expected;
    ExpectLaidOut(image);
  }
}

TEST_F(RebuildBspTest, ABlockThatRepeatsALargeTextureWritesItOnce) {
  // A few kilobytes of names that would ask for 2,000 copies of a 256 x 256 texture (170 MB).
  WriteList({"big=e1m1", "small=e1m1"});
  WritePak({{"e1m1", TextureLumpData({Miptex{"big", 256, 256, 2}, Miptex{"small", 16, 16, 3}})}});
  std::string block;
  std::vector<std::optional<std::size_t>> slots;
  for (int i = 0; i < 2000; ++i) {
    block += i % 2 == 0 ? "big\n" : "BIG\n";
    // The name in other letter case is a record of its own: its header carries that name.
    slots.push_back(i % 2);
  }
  block += "small\n\x01\nbig";
  slots.insert(slots.end(), {2, std::nullopt, 0});
  BspImage image = test::SampleLumps({});
  Rebuild(test::BspEntryData("test", image, block));
  image.lumps[2] = LumpWithSharedRecords({{"big", 256, 256, 2}, {"BIG", 256, 256, 2}, {"small", 16, 16, 3}}, slots);
  ExpectLaidOut(image);
}

TEST_F(RebuildBspTest, AnEmptyNameBlockGivesACountOfZero) {
  BspImage image = test::SampleLumps({});
  Rebuild(test::BspEntryData("test", image, ""));
  image.lumps[2] = Bytes{0, 0, 0, 0};
  ExpectLaidOut(image);
}

TEST_F(RebuildBspTest, ALargeNameBlockIsReadWhole) {
  // 70,000 bytes of line ends and one name at the very end: a length cut to 16 bits would lose it.
  WriteList({"last=\\temp\\tex1.tmp"});
  WriteTempTexture(1, MiptexRecord(Miptex{"last", 16, 16, 4}));
  BspImage image = test::SampleLumps({});
  Rebuild(test::BspEntryData("test", image, std::string(70000, '\n') + "last"));
  image.lumps[2] = TextureLumpData({Miptex{"last", 16, 16, 4}});
  ExpectLaidOut(image);
}

TEST_F(RebuildBspTest, BrokenEntriesAreFatalAndLeaveNoFile) {
  const std::string kNotValid = "The encapsulated file is not a valid .bsp";
  const std::string kNotEnough = "The encapsulated .bsp does not contain enough information to be rebuilt";
  constexpr std::size_t kBase = 16;  // the encapsulated BSP behind the entry's head
  struct Case {
    std::string what;
    std::optional<std::string> names;
    void (*edit)(Bytes& entry);
    std::string message;
  };
  const Case cases[] = {
      {"version 30", std::nullopt, [](Bytes& e) { e[kBase] = 30; }, kNotValid},
      {"no BSP at all", std::nullopt, [](Bytes& e) { e.resize(kBase + 10); }, kNotValid},
      {"the entities lump absent", std::nullopt, [](Bytes& e) { test::SetLumpFields(e, kBase, 0, 0, 0); }, kNotEnough},
      {"a negative offset", std::nullopt, [](Bytes& e) { test::SetLumpFields(e, kBase, 9, -40, 4); }, kNotEnough},
      {"a lump past the package's end", std::nullopt,
       [](Bytes& e) { test::SetLumpFields(e, kBase, 7, 200, 0x7fffffff); }, kNotEnough},
      {"a name block past the package's end", "wall",
       [](Bytes& e) { test::SetLumpFields(e, kBase, 2, -200, 0x100000); }, kNotEnough},
      {"a name block of negative length", "wall", [](Bytes& e) { test::SetLumpFields(e, kBase, 2, -200, -1); },
       kNotEnough},
      {"a texture nowhere to be found", "door", [](Bytes&) {}, "Texture not found : door"},
  };
  WriteList({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes entry = test::BspEntryData("test", test::SampleLumps(TextureLumpData({})), c.names);
    c.edit(entry);
    EXPECT_EQ(FatalMessageOf([&] { Rebuild(entry); }), c.message);
    EXPECT_FALSE(test::PathExists(Output()));
    package_.Close();
  }
}

// The fixture's compiled room, its texture lump left out and named instead: the textures come
// back from a Quake map that holds them, record for record.
TEST_F(RebuildBspTest, TheCompiledRoomComesBackWhole) {
  const BspImage original = test::ReadBspImage(test::ReadFile(std::string(BLDOSRT_FIXTURES) + "/box_anim.bsp"));
  std::string names;
  for (const std::optional<Bytes>& record : test::TextureLumpRecords(original.lumps[2])) {
    ASSERT_TRUE(record.has_value());
    names += std::string(record->begin(), std::find(record->begin(), record->begin() + 16, '\0')) + "\r\n";
  }
  WriteList({"*water0=box", "+0slime=box", "+1slime=box", "+2slime=box", "floor32=box", "sky1=box", "wall64=box"});
  test::WriteFile(Id1("PAK0.PAK"), test::PakArchive({{"maps/box.bsp", test::BuildBsp(original)}}));
  Rebuild(test::BspEntryData("box", original, names));
  ExpectLaidOut(original);
}

}  // namespace
}  // namespace bldosrt
