// What bl's helpers, bldosrt-lookup and bldosrt-texture-list, print about the player's files:
// every path with "/", as the host writes it, however the name was given ("\" and "/" alike).
#include "bl_fixture.h"

namespace bldosrt::test {
namespace {

class BlHelperReportsTest : public BlFixture {
 protected:
  // A helper run in the player's directory: its exit code and its standard output and error
  // together.
  ProgramResult Helper(const std::string& program, const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\" 2>&1", dir_.Path(), program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv);
  }
};

TEST_F(BlHelperReportsTest, PathsInTheReportsAreWrittenWithSlashes) {
  MakeDirs(dir_ / "Levels");
  WriteFile(dir_ / "Levels/Keep.blx", PackageBuilder().Build());
  struct Case {
    std::string program;
    std::vector<std::string> arguments;
    int exit_code;
    std::string report;
  } cases[] = {
      {BLDOSRT_LOOKUP_BINARY, {"package", "levels\\hall"}, 1, "levels/hall.blx\n"},
      {BLDOSRT_LOOKUP_BINARY, {"package", "levels\\sub/hall"}, 1, "levels/sub/hall.blx\n"},
      {BLDOSRT_LOOKUP_BINARY, {"package", "levels\\keep"}, 0, "levels/keep.blx\n"},
      {BLDOSRT_TEXTURE_LIST_BINARY, {"quake\\sub"}, 1, "bldosrt-texture-list: no Quake maps in quake/sub/id1\n"},
      {BLDOSRT_TEXTURE_LIST_BINARY, {dir_ / "quake\\tools\\"}, 1,
       "bldosrt-texture-list: no Quake maps in " + (dir_ / "quake/tools/id1") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const ProgramResult run = Helper(c.program, c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.output, c.report);
  }

  // bl's own line names the package as the lookup reports it.
  const BlResult run = Bl({"castle", "levels\\hall"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.errors, "bl: no package levels/hall.blx in " + dir_.Path() + "\n");
  EXPECT_EQ(Calls(), "");
}

}  // namespace
}  // namespace bldosrt::test
