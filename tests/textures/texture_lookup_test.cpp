#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "textures/animation_frames.h"
#include "textures/texture_list.h"
#include "textures/texture_name_block.h"

namespace bldosrt {
namespace {

using namespace std::string_literals;

TEST(FindTextureLocationTest, FindsTheItemOfTheNameInByteOrder) {
  TextureList list;
  list.loaded = true;
  // In byte order "*" < "+" < digits < "=" < "\\" < letters, so "wall2=" and "wall64=" sort before
  // "wall=".
  list.items = {"*water0=e1m1", "+0slime=e1m2", "=stray",     "floor=\\temp\\tex2.tmp",
                "floor=e1m3",   "nolocation",   "wall2=e1m2", "wall64=e2m1",
                "wall64x",      "wall=e1m1",    "z=e1m5=x"};
  ASSERT_TRUE(std::is_sorted(list.items.begin(), list.items.end()));
  struct Case {
    std::string name;
    std::optional<std::string> location;
  };
  const Case cases[] = {
      {"wall", "e1m1"},
      {"WALL", "e1m1"},  // the key is lower-cased, the name compared ignoring case
      {"wall2", "e1m2"},
      {"wall64", "e2m1"},
      {"Wall64", "e2m1"},
      {"wal", std::nullopt},    // lands on "wall2=...": another name
      {"wall6", std::nullopt},  // lands on "wall=...": another name
      {"*water0", "e1m1"},
      {"+0slime", "e1m2"},
      {"floor", "\\temp\\tex2.tmp"},  // the package's item stands first
      {"nolocation", std::nullopt},   // an item without "=" names no location
      {"z", "e1m5=x"},                // split at the first "="
      {"zz", std::nullopt},           // past the last item
      {"", std::nullopt},             // an empty name finds nothing, not the item "=stray"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindTextureLocation(list, c.name), c.location);
  }
}

// The package textures, kept apart from the items, are found as the items that registering them
// one by one in a sorted list would make: each lookup agrees with the lookup in that list.
TEST(FindTextureLocationTest, PackageTexturesAreFoundAsTheirItemsInTheListWouldBe) {
  TextureList list;
  list.loaded = true;
  list.items = {"*water0=e1m1", "a=e1m1", "wal=e1m4", "wall", "wall2=e1m2", "wall=e1m1", "walls=e1m3", "zzz=e1m3"};
  RegisterPackageTextures(list, {{"wall", 1}, {"wal", 2}, {"a!", 3}, {"wall", 4}, {"x=y", 5}, {"walls", 6}});
  RegisterPackageTextures(list, {{"wall", 7}, {"b", 8}, {"*water0", 9}});
  TextureList as_items;
  as_items.loaded = true;
  as_items.items = ListedItems(list);
  // "wall" alone went; the later of a name stands in front of the earlier and of the list's own.
  EXPECT_EQ(std::count(as_items.items.begin(), as_items.items.end(), "wall"), 0);
  EXPECT_EQ(FindTextureLocation(list, "WALL"), "\\temp\\tex7.tmp");
  for (const std::string name : {"wall", "Wall", "wal", "walls", "wall2", "a", "a!", "b", "x", "x=y", "*water0",
                                 "zzz", "zz", "w", "", "wall=", "walls2"}) {
    EXPECT_EQ(FindTextureLocation(list, name), FindTextureLocation(as_items, name)) << name;
  }
}

TEST(FindTextureLocationTest, AnEmptyListFindsNothing) {
  EXPECT_EQ(FindTextureLocation(TextureList{}, "wall"), std::nullopt);
}

TEST(SplitTextureNameBlockTest, SplitsLinesAndSkipsEmptyOnes) {
  struct Case {
    std::string block;
    std::vector<std::string> names;
  };
  const std::string long_line(70, 'x');
  const Case cases[] = {
      {"", {}},
      {"\r\n\r\n", {}},
      {"wall\r\nfloor\r\nsky", {"wall", "floor", "sky"}},  // CR LF, the last name without a line end
      {"wall\nfloor\n", {"wall", "floor"}},
      {"wall\rfloor\r", {"wall", "floor"}},
      {"wall\n\n\r\rfloor", {"wall", "floor"}},
      {"\r\nwall", {"wall"}},
      {"a\r\n\x01\r\nb", {"a", "\x01", "b"}},  // the empty slot stays in its place
      {long_line + "\nb", {std::string(63, 'x'), "b"}},
      {" x \n", {" x "}},  // blanks belong to the name
      {"a\0b\n"s, {"a\0b"s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.block));
    EXPECT_EQ(SplitTextureNameBlock(c.block), c.names);
  }
}

// The frame characters end at "j": "+kslime" is an ordinary name.
TEST(AnimationFramesTest, AnimatedNamesArePlusAndAFrameCharacter) {
  struct Case {
    std::string name;
    bool animated;
  };
  const Case cases[] = {
      {"+0slime", true},  {"+9lava", true},   {"+aslime", true},
      {"+jbutton", true}, {"+0", true},       {"+kslime", false},
      {"+Aslime", false}, {"+", false},       {"", false},
      {"0slime", false},  {"*water0", false}, {"++slime", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsAnimatedName(c.name), c.animated);
  }
}

TEST(AnimationFramesTest, TheFamilyHoldsTwentyFramesInOrder) {
  const std::vector<std::string> family = FrameFamily("+5slime");
  ASSERT_EQ(family.size(), 20u);
  EXPECT_EQ(family.front(), "+0slime");
  EXPECT_EQ(family[5], "+5slime");
  EXPECT_EQ(family[9], "+9slime");
  EXPECT_EQ(family[10], "+aslime");
  EXPECT_EQ(family.back(), "+jslime");
}

}  // namespace
}  // namespace bldosrt
