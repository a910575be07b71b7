// The texture list and its temporary file are never written through a symbolic link that a
// level archive unpacked into the player's directory may leave at their names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos_files.h"
#include "platform/host_file.h"
#include "support/bsp_builder.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "textures/texture_list_maker.h"

namespace bldosrt {
namespace {

using test::PakArchive;
using test::WriteFile;

class TextureListLinksTest : public ::testing::Test {
 protected:
  TextureListLinksTest() : chdir_(dir_.Path()) {
    test::MakeDirs(dir_ / "quake/id1");
    WriteFile(dir_ / "quake/id1/pak0.pak",
              PakArchive({{"maps/e1m1.bsp", test::QuakeMapBsp(test::TextureLumpData({test::Miptex{"city4_6"}}))}}));
  }
  std::string Quake() const { return dir_ / "quake"; }
  void MakeList() const { WriteTextureListFile(MakeTextureList(Quake()).list, "BLDOSRT.TEX", OriginOf(Quake())); }

  test::TempDir dir_;
  test::ScopedChdir chdir_;
};

// A link at the list's name, or at its temporary's, points at a file of the player's: the file
// stays as it was, and the list is written as a file of its own.
TEST_F(TextureListLinksTest, NoLinkIsWrittenThrough) {
  const std::string own_temporary = HostNameBeside(HostPath("BLDOSRT.TEX"), 0, ".new");
  for (const std::string& link : {std::string("BLDOSRT.TEX"), std::string("BLDOSRT.TEX.new"), own_temporary}) {
    SCOPED_TRACE(link);
    std::filesystem::remove(dir_ / "BLDOSRT.TEX");
    WriteFile(dir_ / "victim.txt", "the player's own\n");
    ASSERT_EQ(symlink("victim.txt", (dir_ / HostLeafOf(link)).c_str()), 0);
    MakeList();
    EXPECT_EQ(test::ReadText(dir_ / "victim.txt"), "the player's own\n");
    EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "BLDOSRT.TEX"));
    EXPECT_EQ(ParseTextureList(test::ReadFile(dir_ / "BLDOSRT.TEX")).items, std::vector<std::string>{"city4_6=e1m1"});
    std::filesystem::remove(dir_ / HostLeafOf(link));
  }
  // A dangling link names no file to make.
  std::filesystem::remove(dir_ / "BLDOSRT.TEX");
  ASSERT_EQ(symlink("made-by-the-link", (dir_ / "BLDOSRT.TEX").c_str()), 0);
  MakeList();
  EXPECT_FALSE(test::PathExists(dir_ / "made-by-the-link"));
  EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "BLDOSRT.TEX"));
}

}  // namespace
}  // namespace bldosrt
