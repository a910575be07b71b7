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

// Both tests put their bytes into a file in the temporary directory first, because the functions
// under test read from an open ReadStream and not from memory.
class RebuiltTexturesTest : public ::testing::Test {
 protected:
  std::optional<RebuiltTextures> Check(const test::Bytes& bsp, const std::set<std::string>& wad_names) {
    test::WriteFile(dir_ / "map.bsp", bsp);
    ReadStream stream;
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and so compile
    // only in void functions.
    EXPECT_TRUE(stream.OpenHostPath(dir_ / "map.bsp"));
    return CheckRebuiltTextures(stream, wad_names);
  }
  test::TempDir dir_;
};

TEST_F(RebuiltTexturesTest, EmptySlotsAreThoseWithoutATextureOfTheWad) {
  const std::set<std::string> wad = {"city4_6", "sky4"};
  struct Case {
    const char* what;
    std::vector<std::optional<Miptex>> slots;
    // Slots expected to count as empty: those of -1, and those without pixels whose name the WAD
    // holds. So city4_6 at 0 by 0 counts as one, while clip at 0 by 0 counts as none.
    std::size_t empty;
  } cases[] = {
      {"every texture loaded", {Miptex{"CITY4_6"}, Miptex{"sky4"}}, 0},
      {"slots of -1, as a tool writes them for a WAD it did not find", {std::nullopt, std::nullopt}, 2},
      {"one of -1 among loaded ones", {Miptex{"city4_6"}, std::nullopt}, 1},
      {"a WAD texture named without pixels", {Miptex{"city4_6", 0, 0}, Miptex{"sky4"}}, 1},
      {"a texture without pixels that the WAD does not hold", {Miptex{"clip", 0, 0}}, 0},
      {"no textures at all", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<RebuiltTextures> rebuilt = Check(test::QuakeMapBsp(test::TextureLumpWithSlots(c.slots)), wad);
    ASSERT_TRUE(rebuilt.has_value());
    // The total includes the empty slots: two slots of -1 give slots 2 and empty_slots 2.
    EXPECT_EQ(rebuilt->slots, c.slots.size());
    EXPECT_EQ(rebuilt->empty_slots, c.empty);
  }
  // A BSP of version 30 gives no result at all, which a caller can tell apart from a map with zero
  // empty slots.
  EXPECT_FALSE(Check(test::QuakeMapBsp(test::TextureLumpData({Miptex{"sky4"}}), 30), wad).has_value())
      << "another version is not judged";
}

TEST_F(RebuiltTexturesTest, TheWadNamesComeInLowerCaseAndABrokenWadGivesNone) {
  test::WriteFile(dir_ / "gfx.wad", test::WadFileData({Miptex{"CITY4_6"}, Miptex{"+0slime", 8, 8}}));
  ReadStream wad;
  ASSERT_TRUE(wad.OpenHostPath(dir_ / "gfx.wad"));
  EXPECT_EQ(WadLumpNames(wad), (std::set<std::string>{"city4_6", "+0slime"}));

  test::Bytes cut = test::WadFileData({Miptex{"city4_6"}});
  cut.resize(cut.size() - 1);  // the directory runs past the end
  // Besides the cut directory: twelve bytes that begin with WAD3 instead of WAD2, and a file that
  // ends right after a valid WAD2 mark. The zeros are built by count because a string literal
  // would stop at its first one.
  for (const test::Bytes& broken : {cut, test::ToBytes(std::string("WAD3") + std::string(8, '\0')), test::ToBytes("WAD2")}) {
    test::WriteFile(dir_ / "broken.wad", broken);
    ReadStream stream;
    ASSERT_TRUE(stream.OpenHostPath(dir_ / "broken.wad"));
    EXPECT_FALSE(WadLumpNames(stream).has_value());
  }
}

}  // namespace
}  // namespace bldosrt
