// What a made texture list records of the maps it was made from: the record stays out of the
// run-time's reading of the list, tells a list made from other maps (another Quake directory, a
// map added, an archive changed), and a run on such a list says so in its log.
#include "textures/texture_list_origin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/bsp_builder.h"
#include "support/map_builder.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"
#include "textures/texture_list_maker.h"

namespace bldosrt {
namespace {

using test::Bytes;
using test::PakArchive;
using test::QuakeMapOfTextures;
using test::WriteFile;

class TextureListOriginTest : public ::testing::Test {
 protected:
  TextureListOriginTest() : chdir_(dir_.Path()) {
    for (const char* quake : {"quake", "other"}) {
      test::MakeDirs(dir_ / (std::string(quake) + "/id1/maps"));
      WriteFile(dir_ / (std::string(quake) + "/id1/pak0.pak"),
                PakArchive({{"maps/e1m1.bsp", QuakeMapOfTextures({"city4_6"})}}));
    }
  }
  std::string Quake(const std::string& name = "quake") const { return dir_ / name; }
  // The list made from the Quake directory as bldosrt-texture-list writes it.
  void MakeList(const std::string& quake) const {
    WriteTextureListFile(MakeTextureList(quake).list, "BLDOSRT.TEX", OriginOf(quake));
  }
  std::optional<TextureListOrigin> Recorded() const { return RecordedOrigin(test::ReadFile(dir_ / "BLDOSRT.TEX")); }

  test::TempDir dir_;
  test::ScopedChdir chdir_;
};

TEST_F(TextureListOriginTest, TheRecordStaysOutOfTheListAsTheRunTimeReadsIt) {
  MakeList(Quake());
  const Bytes with_record = test::ReadFile(dir_ / "BLDOSRT.TEX");
  const QuakeTextureList made = MakeTextureList(Quake());
  EXPECT_EQ(ParseTextureList(with_record).items, made.list.items);
  EXPECT_EQ(ParseTextureList(with_record).items, std::vector<std::string>{"city4_6=e1m1"});
  // The list's own bytes come first, as a list without the record holds them.
  const std::vector<std::uint8_t> plain = StoreTextureList(made.list);
  ASSERT_GT(with_record.size(), plain.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), with_record.begin()));
  ASSERT_TRUE(Recorded());
  EXPECT_EQ(Recorded()->quake_directory, Quake());
  EXPECT_EQ(Recorded()->maps_fingerprint, OriginOf(Quake()).maps_fingerprint);
  // A list without the record (the level editor's, or one made before lists recorded it).
  EXPECT_EQ(RecordedOrigin(plain), std::nullopt);
  EXPECT_EQ(RecordedOrigin(test::TextureListFile({"a=b"})), std::nullopt);
  EXPECT_EQ(RecordedOrigin({}), std::nullopt);
}

TEST_F(TextureListOriginTest, AListMadeFromOtherMapsIsTold) {
  struct Case {
    const char* change;
    std::function<void()> apply;
    std::string reason;  // none when the list still lists the maps
  } cases[] = {
      {"nothing", [] {}, ""},
      {"another Quake directory", [] {}, "BLDOSRT.TEX was made for another Quake directory (" + Quake("other") + ")"},
      {"a map added to id1/maps", [&] { WriteFile(dir_ / "quake/id1/maps/hall.bsp", QuakeMapOfTextures({"metal2"})); },
       "BLDOSRT.TEX was made before the maps of " + Quake() + " changed"},
      {"an archive added",
       [&] { WriteFile(dir_ / "quake/id1/pak1.pak", PakArchive({{"maps/e2m1.bsp", QuakeMapOfTextures({"x"})}})); },
       "BLDOSRT.TEX was made before the maps of " + Quake() + " changed"},
      {"an archive rewritten", [&] {
         WriteFile(dir_ / "quake/id1/pak0.pak", PakArchive({{"maps/e1m1.bsp", QuakeMapOfTextures({"city4_6"})},
                                                           {"maps/e1m2.bsp", QuakeMapOfTextures({"y"})}}));
       },
       "BLDOSRT.TEX was made before the maps of " + Quake() + " changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const bool other = c.reason.find("another") != std::string::npos;
    MakeList(other ? Quake("other") : Quake());
    c.apply();
    const std::optional<std::string> reason = StaleListReason(*Recorded(), OriginOf(Quake()));
    EXPECT_EQ(reason.value_or(""), c.reason);
    std::filesystem::remove(dir_ / "quake/id1/maps/hall.bsp");
    std::filesystem::remove(dir_ / "quake/id1/pak1.pak");
  }
}

// The run-time goes on with a list made from other maps, with one warning in its log.
TEST(TextureListOriginRun, ARunOnAListOfOtherMapsWarnsInItsLog) {
  for (const bool stale : {false, true}) {
    SCOPED_TRACE(stale ? "maps added since" : "the maps it was made from");
    test::RunFixture run;
    WriteFile(run.At("quake/id1/pak0.pak"), PakArchive({{"maps/e1m2.bsp", QuakeMapOfTextures({"city4_6"})}}));
    WriteTextureListFile(MakeTextureList(run.Quake()).list, "BLDOSRT.TEX", OriginOf(run.Quake()));
    if (stale) {
      test::MakeDirs(run.At("quake/id1/maps"));
      WriteFile(run.At("quake/id1/maps/hall.bsp"), QuakeMapOfTextures({"metal2"}));
    }
    test::PackageBuilder()
        .Add("castle", EntryType::kMap, test::BoxMapEntryData("castle", "city4_6"))
        .WriteTo(run.At("castle.blx"));
    run.Keys().PushKeys({13});
    EXPECT_EQ(run.Run({"castle"}), 0);
    EXPECT_EQ(run.ExitLine(), "BL.BAT /b castle /q +map castle");
    EXPECT_EQ(run.LogText().find(kStaleTextureListWarning) != std::string::npos, stale) << run.LogText();
  }
}

}  // namespace
}  // namespace bldosrt
