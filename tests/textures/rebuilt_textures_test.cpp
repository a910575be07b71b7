// What bl learns of a map that a map tool rebuilt: whether its BSP holds the textures that
// gfx/Brimlock.wad gave it, or slots that the tool left empty because it found no WAD.
#include "textures/rebuilt_textures.h"

#include <gtest/gtest.h>

#include "support/bsp_builder.h"
#include "support/temp_dir.h"
#include "support/wad_reader.h"

namespace bldosrt {
namespace {

using test::Miptex;

// Runs the check on a BSP image by way of a real file, because CheckRebuiltTextures reads from a
// stream. Each call writes map.bsp anew, so one test can check many images in turn.
class RebuiltTexturesTest : public ::testing::Test {
 protected:
  std::optional<RebuiltTextures> Check(const test::Bytes& bsp, const std::set<std::string>& wad_names) {
    test::WriteFile(dir_ / "map.bsp", bsp);
    ReadStream stream;
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(stream.OpenHostPath(dir_ / "map.bsp"));
    return CheckRebuiltTextures(stream, wad_names);
  }
  test::TempDir dir_;
};

// Each case in every version that the map tools write: the texture lump is the same in all four,
// the faces are not.
TEST_F(RebuiltTexturesTest, MissingTexturesAreUsedSlotsWithoutATextureOfTheWad) {
  // The names are in lower case while the slots below also use "CITY4_6" and "City4_6", so the
  // lookup has to ignore case.
  const std::set<std::string> wad = {"city4_6", "sky4"};
  struct Case {
    const char* what;
    // An empty optional is a slot of -1, one that has no record and so no name.
    std::vector<std::optional<Miptex>> slots;
    // One slot number per face. Slots are counted, not faces: {0, 1, 1} gives 2 used.
    std::vector<std::int32_t> face_slots;
    std::size_t used;
    std::size_t missing;
    // The texture's name as its slot spells it, or "miptex #" and the slot's index where there is
    // no record. With three empty slots and faces {1, 2, 2}, slots 1 and 2 are missing and the
    // first is "miptex #1"; slot 0 is unused and does not count.
    std::string first_missing;
  } cases[] = {
      {"every texture loaded", {Miptex{"CITY4_6"}, Miptex{"sky4"}}, {0, 1, 1}, 2, 0, ""},
      {"an unused slot of -1 beside loaded ones, as the ericw-tools leave \"skip\"",
       {std::nullopt, Miptex{"city4_6"}, Miptex{"sky4"}}, {1, 2, 1, 2}, 2, 0, ""},
      {"used slots of -1, as a tool writes them for a WAD it did not find",
       {std::nullopt, std::nullopt, std::nullopt}, {1, 2, 2}, 2, 2, "miptex #1"},
      {"one used slot of -1 among loaded ones", {Miptex{"city4_6"}, std::nullopt}, {0, 1}, 2, 1, "miptex #1"},
      {"a used WAD texture named without pixels", {Miptex{"sky4"}, Miptex{"City4_6", 0, 0}}, {0, 1}, 2, 1, "City4_6"},
      {"an unused WAD texture without pixels", {Miptex{"city4_6", 0, 0}, Miptex{"sky4"}}, {1}, 1, 0, ""},
      {"a used texture without pixels that the WAD does not hold", {Miptex{"clip", 0, 0}}, {0}, 1, 0, ""},
      {"faces naming no slot or one beyond the lump", {std::nullopt, Miptex{"sky4"}}, {-1, 2, 1}, 1, 0, ""},
      {"no faces", {std::nullopt}, {}, 0, 0, ""},
      {"no textures at all", {}, {}, 0, 0, ""},
  };
  for (const std::int32_t version : {29, 28, kBsp2Version, k2psbVersion}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", version " + std::to_string(version));
      const std::optional<RebuiltTextures> rebuilt =
          Check(test::MapToolBsp(test::TextureLumpWithSlots(c.slots), c.face_slots, version), wad);
      // Fatal, because the lines below dereference the optional.
      ASSERT_TRUE(rebuilt.has_value());
      EXPECT_EQ(rebuilt->used, c.used);
      EXPECT_EQ(rebuilt->missing, c.missing);
      EXPECT_EQ(rebuilt->first_missing, c.first_missing);
    }
  }
  // The face uses an empty slot, which would count as missing in a version that is judged. The
  // result must be no value at all, not counts of zero.
  EXPECT_FALSE(Check(test::MapToolBsp(test::TextureLumpWithSlots({std::nullopt}), {0}, 30), wad).has_value())
      << "another version is not judged";
}

// Faces or texinfo records that the file does not hold name no slot, and are never read.
TEST_F(RebuiltTexturesTest, FacesAndTexinfoOutsideTheFileUseNoSlot) {
  const test::Bytes whole = test::MapToolBsp(test::TextureLumpWithSlots({std::nullopt}), {0, 0});
  // Two faces share one empty slot, which counts once, even with no WAD names given. This shows
  // that the zeros expected below come from the edited lump fields and not from the image itself.
  ASSERT_EQ(Check(whole, {})->missing, 1u);
  // The file's size is the first offset behind its last byte.
  const auto end = static_cast<std::int32_t>(whole.size());
  struct Case {
    const char* what;
    std::size_t lump;
    std::int32_t offset;
    std::int32_t length;
  } cases[] = {
      {"texinfo behind the file's end", kTexinfoLump, end, 80},
      {"faces behind the file's end", kFaceLump, end + 4, 40},
      {"faces before the file's start", kFaceLump, -40, 40},
      {"texinfo of a negative length", kTexinfoLump, 124, -80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case edits a fresh copy, so only one lump's fields are wrong at a time.
    test::Bytes bsp = whole;
    test::SetLumpFields(bsp, 0, c.lump, c.offset, c.length);
    const std::optional<RebuiltTextures> rebuilt = Check(bsp, {});
    ASSERT_TRUE(rebuilt.has_value());
    // With the faces or the texinfo out of reach, no face leads to a slot. The check still gives a
    // result, since the version is one it judges.
    EXPECT_EQ(rebuilt->used, 0u);
    EXPECT_EQ(rebuilt->missing, 0u);
  }
}

TEST_F(RebuiltTexturesTest, TheWadNamesComeInLowerCaseAndABrokenWadGivesNone) {
  test::WriteFile(dir_ / "gfx.wad", test::WadFileData({Miptex{"CITY4_6"}, Miptex{"+0slime", 8, 8}}));
  ReadStream wad;
  ASSERT_TRUE(wad.OpenHostPath(dir_ / "gfx.wad"));
  // "CITY4_6" went in as upper case and comes out lowered, the form in which the tests above pass
  // the WAD's names.
  EXPECT_EQ(WadLumpNames(wad), (std::set<std::string>{"city4_6", "+0slime"}));

  test::Bytes cut = test::WadFileData({Miptex{"city4_6"}});
  // WadFileData puts the directory last, so dropping one byte cuts into its final entry.
  cut.resize(cut.size() - 1);  // the directory runs past the end
  // Besides the cut file: another magic followed by eight zero bytes, and the right magic with
  // nothing behind it.
  for (const test::Bytes& broken : {cut, test::ToBytes(std::string("WAD3") + std::string(8, '\0')), test::ToBytes("WAD2")}) {
    test::WriteFile(dir_ / "broken.wad", broken);
    ReadStream stream;
    ASSERT_TRUE(stream.OpenHostPath(dir_ / "broken.wad"));
    // A broken WAD gives no value, which differs from an empty set of names.
    EXPECT_FALSE(WadLumpNames(stream).has_value());
  }
}

}  // namespace
}  // namespace bldosrt
