/*
 * Checks which textures `TextureChoice` picks for a package, in which order, and how
 * `TextureDefinitionItems` divides the picks into entries. The WADs are written to a temporary
 * folder with a fill value for each texture, so that a pixel tells which copy was taken. `Choose`
 * answers whether a texture can be had, which is also true of one that Quake holds and that
 * therefore does not show up in `Chosen`. The last test covers WADs that the reader must refuse.
 */
#include "pack/texture_choice.h"

#include <gtest/gtest.h>

#include "pack/pack_error.h"
#include "platform/char_arrays.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "support/wad_reader.h"
#include "textures/texture_lump.h"

namespace bldosrt {
namespace {

using test::Bytes;
using test::Miptex;

// Keeps the order of the picks, so comparing the names checks their order too.
std::vector<std::string> NamesOf(const std::vector<TextureRecord>& textures) {
  std::vector<std::string> names;
  for (const TextureRecord& texture : textures) names.push_back(CharsToString(texture.header.name));
  return names;
}

class TextureChoiceTest : public ::testing::Test {
 protected:
  // The pointer leads into `wads_` and tests hold two at once, so the cache must leave a loaded
  // WAD where it is when it loads another.
  const WadTextures* Wad(const std::string& name, const std::vector<Miptex>& textures) {
    test::WriteFile(dir_ / name, test::WadFileData(textures));
    return &wads_.Get(dir_ / name);
  }

  test::TempDir dir_;
  WadCache wads_;
};

// The frame asked for comes first and the others follow in the WAD's order: asking for `+1LAVA`
// gives `+1lava`, then `+0lava`, `+2lava` and `+alava`. If Quake holds the very texture asked for,
// no frames are added at all.
TEST_F(TextureChoiceTest, AnAnimatedTextureBringsTheFramesOfItsOwnWadThatQuakeLacks) {
  const WadTextures* first = Wad("first.wad", {Miptex{"+0lava", 16, 16, 1}, Miptex{"+1lava", 16, 16, 2},
                                               Miptex{"+2lava", 16, 16, 3}, Miptex{"+alava", 16, 16, 4},
                                               Miptex{"brick", 16, 16, 5}});
  // `+3lava` belongs to the same animation but lies in another WAD, so no case expects it.
  const WadTextures* second = Wad("second.wad", {Miptex{"+3lava", 16, 16, 6}, Miptex{"brick", 16, 16, 7}});
  struct Case {
    const char* what;
    std::set<std::string> quake;
    std::vector<std::string> asked;
    std::vector<std::string> chosen;
  } cases[] = {
      {"a frame asked for", {}, {"+1LAVA"}, {"+1lava", "+0lava", "+2lava", "+alava"}},
      {"Quake holds a frame", {"+2lava"}, {"+0lava"}, {"+0lava", "+1lava", "+alava"}},
      {"Quake holds the texture", {"+0lava"}, {"+0lava", "brick"}, {"brick"}},
      {"the first WAD wins, each once", {}, {"brick", "Brick"}, {"brick"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextureChoice choice(c.quake);
    for (const std::string& name : c.asked) EXPECT_TRUE(choice.Choose(name, {first, second}));
    EXPECT_EQ(NamesOf(choice.Chosen()), c.chosen);
  }
  // Without a set of Quake's names, nothing is left out on Quake's account.
  TextureChoice choice(std::nullopt);
  ASSERT_TRUE(choice.Choose("brick", {second, first}));
  EXPECT_EQ(choice.Chosen().front().pixels.front(), 7) << "the WAD given first holds it";
  EXPECT_FALSE(choice.Choose("nowhere", {first, second}));
}

TEST_F(TextureChoiceTest, ALinkedPackagesTextureServesMapsButNotBsps) {
  TextureChoice choice(std::set<std::string>{"ground1_6"}, {"+0flame"});
  // No WAD is passed, so the linked package alone can supply the texture, and it does so whatever
  // the case of the name. `Held`, the question asked for BSPs, must still deny it.
  EXPECT_TRUE(choice.ChooseForMap("+0FLAME", {}));
  EXPECT_FALSE(choice.Held("+0flame"));
  EXPECT_TRUE(choice.Held("ground1_6"));
  EXPECT_TRUE(choice.Chosen().empty());
}

TEST_F(TextureChoiceTest, TextureDefinitionsHoldAtMost64TexturesEach) {
  std::vector<Miptex> many;
  // 130 textures fill two definitions of 64 and leave 2 for a third.
  for (int i = 0; i < 130; ++i) many.push_back(Miptex{"t" + std::to_string(i), 16, 16, static_cast<std::uint8_t>(i)});
  const WadTextures* wad = Wad("many.wad", many);
  TextureChoice choice(std::nullopt);
  for (const Miptex& texture : many) ASSERT_TRUE(choice.Choose(texture.name, {wad}));
  const std::vector<PackageItem> items = TextureDefinitionItems(choice.Chosen());
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].name, "textures");
  EXPECT_EQ(items[1].name, "textures2");
  EXPECT_EQ(items[2].name, "textures3");
  // Each definition in the texture lump's layout, the records as the WAD holds them.
  const std::size_t counts[] = {64, 64, 2};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].type, EntryType::kTextureDef);
    // A texture lump begins with its number of textures.
    EXPECT_EQ(DecodeU32(items[i].data.data()), counts[i]);
  }
  EXPECT_EQ(test::TextureLumpData({many[128], many[129]}), items[2].data);
}

TEST_F(TextureChoiceTest, AWadThatIsNotWad2OrLiesIsRefusedNamingIt) {
  Bytes lying = test::WadFileData({Miptex{"brick", 16, 16, 1}});
  // The header still gives the directory's place and size from before the cut.
  lying.resize(lying.size() - 40);  // the directory runs past the end
  // The wide texture is 2^31 by 2 texels, a product of 2^32 that wraps to 0 in 32 bits, so a limit
  // on the area could miss it; each side has to be checked by itself.
  const struct {
    const char* what;
    Bytes file;
    std::string message;
  } cases[] = {
      {"another magic", test::ToBytes("WAD3 and then some bytes"), "is not a WAD2 file"},
      {"too short", test::ToBytes("WAD2"), "is not a WAD2 file"},
      {"a directory outside", lying, "has a directory outside the file"},
      {"a texture too wide", test::WadFileData({Miptex{"wide", 1u << 31, 2, 1}}),
       "the texture wide is not 1 to 4096 texels a side"},
  };
  for (const auto& c : cases) {
    test::WriteFile(dir_ / "bad.wad", c.file);
    try {
      ReadWadTextures(dir_ / "bad.wad");
      ADD_FAILURE() << c.what;
    } catch (const PackInputError& error) {
      // The path travels apart from the complaint, which is why the expected messages do not name
      // the file.
      EXPECT_EQ(error.file, dir_ / "bad.wad");
      EXPECT_EQ(std::string(error.what()), c.message) << c.what;
    }
  }
}

}  // namespace
}  // namespace bldosrt
