// The texture list made from a player's own Quake installation: which map the Quake file lookup
// would hand out for each texture name, stored so that the run-time's own loading reads it back.
#include "textures/texture_list_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/dos_files.h"
#include "platform/memory_terminal.h"
#include "support/bsp_builder.h"
#include "support/map_builder.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"
#include "support/wad_reader.h"

namespace bldosrt {
namespace {

using test::Bytes;
using test::Miptex;
using test::PakArchive;
using test::QuakeMapBsp;
using test::QuakeMapOfTextures;
using test::TextureLumpData;
using test::WriteFile;

class TextureListMakerTest : public ::testing::Test {
 protected:
  TextureListMakerTest() : chdir_(dir_.Path()) { test::MakeDirs(Id1("maps")); }

  std::string Quake() const { return dir_ / "quake"; }
  std::string Id1(const std::string& name) const { return dir_ / ("quake/id1/" + name); }

  // Two archives and plain maps whose names overlap: the archive taken first holds e1m1, the one
  // taken second a shadowed copy of it and e1m2, and id1/maps a shadowed e1m2 and maps of its own.
  void WriteOverlappingInstallation() {
    WriteFile(Id1("PAK1.PAK"),
              PakArchive({{"MAPS/E1M1.BSP", QuakeMapOfTextures({"shadowed"})},
                          {"maps/e1m2.bsp", QuakeMapOfTextures({"wall1", "Metal2", "a+", "a", "a_b", "key=value"})}}));
    WriteFile(Id1("pak0.pak"),
              PakArchive({{"progs.dat", test::ToBytes("programs")},
                          {"maps/e1m1.bsp",
                           QuakeMapOfTextures({"WALL1", "+0slime", "+1slime", "*water0", "sky1", "wall1"})},
                          {"maps/e1m1.lit", QuakeMapOfTextures({"lit"})},
                          {"maps/sub/deep.bsp", QuakeMapOfTextures({"deep"})},
                          {"sound/maps/x.bsp", QuakeMapOfTextures({"sound"})}}));
    WriteFile(Id1("maps/e1m2.bsp"), QuakeMapOfTextures({"plain_copy"}));
    WriteFile(Id1("maps/Plain.BSP"), QuakeMapOfTextures({"wall1", "plain1"}));
    WriteFile(Id1("maps/old.bsp"), QuakeMapOfTextures({"old"}, 30));
    WriteFile(Id1("maps/notes.txt"), QuakeMapOfTextures({"notes"}));
    test::MakeDirs(Id1("maps/dir.bsp"));
  }

  test::TempDir dir_;
  test::ScopedChdir chdir_;
};

TEST_F(TextureListMakerTest, ListsEachTextureWithTheFirstMapThatTheLookupHandsOut) {
  WriteOverlappingInstallation();
  std::vector<std::string> maps = QuakeMapNames(Quake());
  ASSERT_EQ(maps.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(maps.begin(), maps.begin() + 2), (std::vector<std::string>{"e1m1", "e1m2"}));
  std::sort(maps.begin(), maps.end());
  EXPECT_EQ(maps, (std::vector<std::string>{"e1m1", "e1m2", "old", "plain"}));

  const QuakeTextureList made = MakeTextureList(Quake());
  // Items in byte order of the whole item; "key=value" is left out, as the lookup would split it.
  EXPECT_EQ(made.list.items, (std::vector<std::string>{"*water0=e1m1", "+0slime=e1m1", "+1slime=e1m1", "a+=e1m2",
                                                       "a=e1m2", "a_b=e1m2", "metal2=e1m2", "plain1=plain",
                                                       "sky1=e1m1", "wall1=e1m1"}));
  EXPECT_EQ(made.map_count, 3u);  // old.bsp is of version 30
  EXPECT_EQ(made.texture_count, made.list.items.size());
}

// Archives come by their numbers, as the Quake file lookup takes them, whatever order the
// directory lists them in: each texture goes with the map of the lowest-numbered archive.
TEST_F(TextureListMakerTest, ArchivesAreReadInTheOrderOfTheirNumbers) {
  for (int number : {10, 3, 2, 1, 0}) {
    const std::string n = std::to_string(number);
    WriteFile(Id1("pak" + n + ".pak"),
              PakArchive({{"maps/e" + n + ".bsp", QuakeMapOfTextures({"shared", "own" + n})},
                          {"maps/same.bsp", QuakeMapOfTextures({"same" + n})}}));
  }
  EXPECT_EQ(QuakeMapNames(Quake()), (std::vector<std::string>{"e0", "same", "e1", "e2", "e3", "e10"}));
  EXPECT_EQ(MakeTextureList(Quake()).list.items,
            (std::vector<std::string>{"own0=e0", "own10=e10", "own1=e1", "own2=e2", "own3=e3", "same0=same",
                                      "shared=e0"}));
}

TEST_F(TextureListMakerTest, TheStoredListIsWhatTheRunTimeLoads) {
  WriteOverlappingInstallation();
  const QuakeTextureList made = MakeTextureList(Quake());
  WriteTextureListFile(made.list, "BLDOSRT.TEX");
  EXPECT_FALSE(test::PathExists(dir_ / "BLDOSRT.TEX.new"));
  const Bytes stored = test::ReadFile(dir_ / "BLDOSRT.TEX");
  // Count and capacity, then the growth step and the first item's length.
  ASSERT_GE(stored.size(), 8u);
  EXPECT_EQ(stored[0] | stored[1] << 8, 10);
  EXPECT_EQ(stored[2] | stored[3] << 8, 10);
  EXPECT_EQ(stored[6], std::string("*water0=e1m1").size());
  EXPECT_EQ(stored.back(), 0);

  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  InitScreen(console);
  TextureList loaded;
  LoadTextureList(console, loaded);
  EXPECT_EQ(loaded.items, made.list.items);
  EXPECT_EQ(loaded.growth_step, made.list.growth_step);
  EXPECT_EQ(FindTextureLocation(loaded, "METAL2"), "e1m2");
  EXPECT_EQ(FindTextureLocation(loaded, "a"), "e1m2");
  EXPECT_EQ(FindTextureLocation(loaded, "shadowed"), std::nullopt);
}

TEST_F(TextureListMakerTest, AnOldListIsReplacedWhole) {
  WriteFile(Id1("maps/start.bsp"), QuakeMapOfTextures({"floor"}));
  WriteFile(dir_ / "bldosrt.tex", test::TextureListFile({"old=gone", "older=gone"}));
  WriteTextureListFile(MakeTextureList(Quake()).list, "BLDOSRT.TEX");
  EXPECT_EQ(test::ListTree(dir_.Path()), "bldosrt.tex\nquake/\nquake/id1/\nquake/id1/maps/\nquake/id1/maps/start.bsp\n");
  EXPECT_EQ(ParseTextureList(test::ReadFile(dir_ / "bldosrt.tex")).items, std::vector<std::string>{"floor=start"});
}

TEST_F(TextureListMakerTest, EmptyAndMissingSlotsAreSkipped) {
  Bytes lump = test::TextureLumpWithSlots({std::nullopt, Miptex{"first"}, std::nullopt, Miptex{""}, Miptex{"last"}});
  // The third slot, empty so far, points far beyond the end of the file.
  const Bytes far = {0xF0, 0xFF, 0xFF, 0x0F};
  std::copy(far.begin(), far.end(), lump.begin() + 4 + 2 * 4);
  WriteFile(Id1("maps/slots.bsp"), QuakeMapBsp(lump));
  EXPECT_EQ(MakeTextureList(Quake()).list.items, (std::vector<std::string>{"first=slots", "last=slots"}));
}

TEST_F(TextureListMakerTest, NoMoreThanTheStoredFormatHolds) {
  std::vector<Miptex> records;
  for (int i = 0; i < 16390; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "t%05d", 16389 - i);
    records.push_back(Miptex{name, 0, 0, 0});
  }
  WriteFile(Id1("maps/huge.bsp"), QuakeMapBsp(TextureLumpData(records)));
  const QuakeTextureList made = MakeTextureList(Quake());
  EXPECT_EQ(made.texture_count, 16390u);
  ASSERT_EQ(made.list.items.size(), kMaxTextureListItems);
  EXPECT_EQ(made.list.items.front(), "t00000=huge");
  EXPECT_EQ(made.list.items.back(), "t16379=huge");
  EXPECT_EQ(ParseTextureList(StoreTextureList(made.list)).items, made.list.items);
}

TEST_F(TextureListMakerTest, NoMapsMakeAnEmptyList) {
  WriteFile(Id1("pak0.pak"), PakArchive({{"progs.dat", test::ToBytes("programs")}}));
  const QuakeTextureList made = MakeTextureList(Quake());
  EXPECT_EQ(made.map_count, 0u);
  EXPECT_TRUE(made.list.items.empty());
}

// A whole run on a package whose map uses one of Quake's textures, with only the made list to
// say where it is.
TEST(TextureListMakerRun, TheRunFindsAQuakeTextureThroughTheMadeList) {
  test::RunFixture run;
  const std::vector<Miptex> textures = {Miptex{"CITY4_6", 16, 16, 40}, Miptex{"metal2", 32, 16, 90}};
  WriteFile(run.At("quake/id1/pak0.pak"),
            PakArchive({{"maps/e1m2.bsp", QuakeMapBsp(TextureLumpData(textures))}}));
  WriteTextureListFile(MakeTextureList(run.Quake()).list, "BLDOSRT.TEX");
  test::PackageBuilder()
      .Add("castle", EntryType::kMap, test::BoxMapEntryData("castle", "city4_6"))
      .WriteTo(run.At("castle.blx"));
  run.Keys().PushKeys({13});
  EXPECT_EQ(run.Run({"castle"}), 0);
  EXPECT_EQ(run.ExitLine(), "BL.BAT /b castle /q +map castle");
  const test::WadFile wad = test::ReadWad(test::ReadFile(run.Work() + "/gfx/Brimlock.wad"));
  ASSERT_EQ(wad.lumps.size(), 1u);
  EXPECT_EQ(wad.lumps[0].Name(), "city4_6");
  EXPECT_EQ(wad.lumps[0].data, test::MiptexRecord(Miptex{"city4_6", 16, 16, 40}));
}

}  // namespace
}  // namespace bldosrt
