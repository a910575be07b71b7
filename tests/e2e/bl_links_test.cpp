// Symbolic links that a level archive unpacked into the player's directory can leave at the
// names bl writes: BLDOSRT~.BAT, the fresh name bl writes it under, and BLDOSRT.TEX. Each points
// at another file of the player's, which stays as it was; bl writes a file of its own instead.
#include <filesystem>

#include "bl_fixture.h"

namespace bldosrt::test {
namespace {

constexpr const char* kVictim = "the player's own\n";

class BlLinksTest : public BlFixture {
 protected:
  BlLinksTest() { WriteFile(dir_ / "victim.txt", kVictim); }

  void Link(const std::string& name, const std::string& target = "victim.txt") const {
    ASSERT_EQ(symlink(target.c_str(), (dir_ / name).c_str()), 0) << name;
  }
  bool IsLink(const std::string& name) const { return std::filesystem::is_symlink(dir_ / name); }
};

TEST_F(BlLinksTest, TheExitBatchIsWrittenAsAFileOfItsOwn) {
  WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({}));
  struct Case {
    const char* link;
    const char* target;
  } cases[] = {
      {"BLDOSRT~.BAT", "victim.txt"},
      {"BLDOSRT~.BAT", "made-by-the-link"},  // dangling: nothing is made where it points
      {"BLDOSRT~.0", "victim.txt"},          // the name bl first writes the new batch under
      {"BLDOSRT~.0", "made-by-the-link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " -> " + c.target);
    Reset();
    Link(c.link, c.target);
    const BlResult run = Bl({"castle"});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(ReadText(dir_ / "victim.txt"), kVictim);
    EXPECT_FALSE(PathExists(dir_ / "made-by-the-link"));
    EXPECT_FALSE(IsLink("BLDOSRT~.BAT"));
    EXPECT_EQ(ReadText(dir_ / "BLDOSRT~.BAT"), "@echo off\r\nBL.BAT /b castle /q +map castle\r\n");
    EXPECT_EQ(Calls(), "bldosrt castle\nqbsp castle.map in maps\nvis castle in maps\nlight castle in maps\n"
                       "quake -game BrlkExec +map castle in quake\n");
    std::filesystem::remove(dir_ / c.link);
  }
}

TEST_F(BlLinksTest, TheTextureListIsWrittenAsAFileOfItsOwn) {
  struct Case {
    std::vector<std::string> arguments;
    const char* link;
    const char* target;
  } cases[] = {
      {{"--texture-list"}, "BLDOSRT.TEX", "victim.txt"},
      {{"castle"}, "BLDOSRT.TEX", "made-by-the-link"},  // dangling: a missing list, made
      {{"--texture-list"}, "BLDOSRT.TEX.new", "victim.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + ", " + c.link + " -> " + c.target);
    Reset();
    std::filesystem::remove(dir_ / "BLDOSRT.TEX");
    Link(c.link, c.target);
    const BlResult run = Bl(c.arguments);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1),
              "bl: made BLDOSRT.TEX: 2 textures from 2 maps in " + (dir_ / "quake/ID1") + "\n");
    EXPECT_EQ(ReadText(dir_ / "victim.txt"), kVictim);
    EXPECT_FALSE(PathExists(dir_ / "made-by-the-link"));
    EXPECT_FALSE(IsLink("BLDOSRT.TEX"));
    EXPECT_EQ(ListItems(), (std::vector<std::string>{"city4_6=e1m1", "sky4=start"}));
    std::filesystem::remove(dir_ / c.link);
  }
}

}  // namespace
}  // namespace bldosrt::test
