// Command lines that bl refuses in one line before anything runs or is written: an option it
// does not have, a package named from a directory without BL.BAT, and a name that the run-time
// cannot hold in code page 437. The stand-ins of bl_fixture.h record whatever would run.
#include "bl_fixture.h"

namespace bldosrt::test {
namespace {

class BlCommandLineTest : public BlFixture {
 protected:
  BlCommandLineTest() {
    WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({}));
    WriteFile(dir_ / "errors", "");  // where the runs' standard error goes
  }
};

TEST_F(BlCommandLineTest, ARefusedCommandLineSaysWhyInOneLineAndTouchesNothing) {
  MakeDirs(dir_ / "elsewhere/play1");
  WriteFile(dir_ / "elsewhere/play1/castle.blx", PackageBuilder().Build());
  WriteFile(dir_ / "paweł.blx", PackageBuilder().Build());
  struct Case {
    std::vector<std::string> arguments;
    std::string directory;  // where bl runs, below dir_; empty for dir_ itself
    std::string errors;
  } cases[] = {
      {{"--bogus", "castle"}, "", "bl: unknown option '--bogus' (bl --help lists the options)\n"},
      {{"castle", "-x"}, "", "bl: unknown option '-x' (bl --help lists the options)\n"},
      {{"--map", "castle", "castle", "--map", "tower"}, "", ""},  // the usage, below
      {{"play1/castle"}, "elsewhere",
       "bl: no BL.BAT in " + (dir_ / "elsewhere") +
           ": run bl in the directory of BL.BAT and the packages (cd play1 && bl castle)\n"},
      {{"castle"}, "elsewhere/play1",
       "bl: no BL.BAT in " + (dir_ / "elsewhere/play1") + ": run bl in the directory of BL.BAT and the packages\n"},
      {{"paweł"}, "",
       "bl: cannot play 'paweł': bldosrt reads package names in code page 437, which lacks a character of it "
       "(rename the file)\n"},
      {{"castle", "paweł.blx"}, "",
       "bl: cannot play 'paweł.blx': bldosrt reads package names in code page 437, which lacks a character of it "
       "(rename the file)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " in " + c.directory);
    player_ = c.directory.empty() ? "" : dir_ / c.directory;
    const std::string tree = ListTree(dir_.Path());
    const BlResult run = Bl(c.arguments, {"BLDOSRT=" + (dir_ / "bin/bldosrt")});
    EXPECT_EQ(run.exit_code, 2);
    if (c.errors.empty()) {
      EXPECT_NE(run.errors.find("Usage: bl NAME...\n"), std::string::npos) << run.errors;
    } else {
      EXPECT_EQ(run.errors, c.errors);
    }
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(ListTree(dir_.Path()), tree) << "no BLDOSRT~.BAT, no texture list, nothing";
  }
}

}  // namespace
}  // namespace bldosrt::test
