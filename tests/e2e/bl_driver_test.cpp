// What bl does after the run-time, as the exit line asks, with stand-ins for the run-time, the map
// tools and the engine: rebuilds, the launch with and without the key bindings, the stop, failing
// and missing programs and where it looks for them, the help, package names that name no file,
// and the exit codes.
#include <filesystem>

#include "bl_fixture.h"

namespace bldosrt::test {
namespace {

class BlDriverTest : public BlFixture {
 protected:
  BlDriverTest() { WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({})); }

  // The directory is the one that -game BrlkExec names, seen from Quake's directory.
  std::string Cfg() const { return dir_ / "quake/BrlkExec/BrlkExec.cfg"; }
};

// BrlkExec.cfg as printf writes it.
constexpr const char* kBindings = "bind          f +impulse100\\r\\n";
// The order is fixed, as vis and light work on what qbsp makes. Only qbsp gets the .map extension,
// and all three run inside maps.
constexpr const char* kRebuildCastle = "qbsp castle.map in maps\nvis castle in maps\nlight castle in maps\n";

// A /b asks for one rebuild, /q for the launch, and /stop for neither, even when bindings are
// there. The bindings are executed before +map, so they are in force when the level starts.
TEST_F(BlDriverTest, TheExitLineDecidesWhatRuns) {
  struct Case {
    const char* exit_line;
    const char* key_bindings;  // what the run-time wrote into BrlkExec.cfg, if it wrote one
    std::string output;
    std::string calls;  // after the run-time's own
  } cases[] = {
      {"BL.BAT /b castle /b tower /q +map castle", nullptr, "bl: rebuilding castle\nbl: rebuilding tower\n",
       std::string(kRebuildCastle) + "qbsp tower.map in maps\nvis tower in maps\nlight tower in maps\n" +
           "quake -game BrlkExec +map castle in quake\n"},
      {"BL.BAT /b castle /q +map castle", kBindings, "bl: rebuilding castle\n",
       std::string(kRebuildCastle) + "quake -game BrlkExec +exec BrlkExec.cfg +map castle in quake\n"},
      {"BL.BAT /q +map tower", kBindings, "", "quake -game BrlkExec +exec BrlkExec.cfg +map tower in quake\n"},
      {"BL.BAT /q", nullptr, "", "quake -game BrlkExec in quake\n"},
      {"BL.BAT /q", kBindings, "", "quake -game BrlkExec +exec BrlkExec.cfg in quake\n"},
      // A level without key bindings leaves the file empty: nothing to execute.
      {"BL.BAT /q +map castle", "", "", "quake -game BrlkExec +map castle in quake\n"},
      {"BL.BAT /stop", kBindings, "", ""},
      {"BL.BAT /stop", nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.exit_line) + (c.key_bindings ? " with BrlkExec.cfg" : ""));
    // A case has to start without the calls and the BrlkExec.cfg of the one before it; otherwise a
    // nullptr case would launch with bindings that it never wrote.
    Reset();
    RuntimeAppends(c.exit_line, c.key_bindings ? "printf '" + std::string(c.key_bindings) + "' > " + Cfg() : "");
    const BlResult run = Bl({"castle"});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(Calls(), "bldosrt castle\n" + c.calls);
    // bl reads the exit line but leaves the batch as the run-time wrote it.
    EXPECT_EQ(ReadText(dir_ / "BLDOSRT~.BAT"), "@echo off\r\n" + std::string(c.exit_line) + "\r\n");
  }
}

TEST_F(BlDriverTest, AFailingToolOrEngineEndsWithExitCode1) {
  // With vis failing, neither light nor the engine may run: the level would be launched with a
  // half-built map. The tool's own code 3 is not passed on; bl reports 1.
  WriteRecorder("tools/vis", 3);
  const BlResult rebuild = Bl({"castle"});
  EXPECT_EQ(rebuild.exit_code, 1);
  EXPECT_EQ(rebuild.errors, "bl: rebuilding castle failed\n");
  EXPECT_EQ(Calls(), "bldosrt castle\nqbsp castle.map in maps\nvis castle in maps\n");

  Reset();
  // Reset does not bring back a working vis, so it is written again with the default exit code.
  WriteRecorder("tools/vis");
  WriteRecorder("quake/quake", 4);
  const BlResult launch = Bl({"castle"});
  // An engine's code 4 likewise becomes 1 and is named only in the message.
  EXPECT_EQ(launch.exit_code, 1);
  EXPECT_EQ(launch.errors, "bl: " + (dir_ / "quake/quake") + " ended with exit code 4\n");
  EXPECT_EQ(Calls(), "bldosrt castle\n" + std::string(kRebuildCastle) + "quake -game BrlkExec +map castle in quake\n");
}

TEST_F(BlDriverTest, MapToolsMissingFromTheToolDirectoryComeFromThePath) {
  MakeDirs(dir_ / "path");
  // The different names in the record tell which copy ran. qbsp is put on the path too, so that
  // the tool directory's copy has a rival to win against.
  for (const char* tool : {"qbsp", "vis", "light"}) WriteRecorder(std::string("path/") + tool, 0, std::string("path-") + tool);
  // Each tool is looked up by itself: losing vis and light does not send qbsp to the path as well.
  std::remove((dir_ / "tools/vis").c_str());
  std::remove((dir_ / "tools/light").c_str());
  const BlResult run = Bl({"castle"}, {"PATH=" + SearchPath({dir_ / "path"})});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  // The tool directory's own qbsp comes first.
  EXPECT_EQ(Calls(), "bldosrt castle\nqbsp castle.map in maps\npath-vis castle in maps\npath-light castle in maps\n"
                     "quake -game BrlkExec +map castle in quake\n");
}

TEST_F(BlDriverTest, QuakeEngineComesBeforeTheQuakeDirectorysOwn) {
  MakeDirs(dir_ / "engines");
  WriteRecorder("engines/quakespasm");
  RuntimeAppends("BL.BAT /q +map castle");
  // A bare name is searched for on the PATH, and a name with a slash is taken as a path. The
  // relative one has to be resolved before bl changes to Quake's directory, where
  // engines/quakespasm does not exist.
  struct Case {
    std::vector<std::string> environment;
  } cases[] = {
      {{"QUAKE_ENGINE=quakespasm", "PATH=" + SearchPath({dir_ / "engines"})}},
      {{"QUAKE_ENGINE=" + (dir_ / "engines/quakespasm")}},
      {{"QUAKE_ENGINE=engines/quakespasm"}},  // from the player's directory, though it runs in Quake's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment[0]);
    Reset();
    const BlResult run = Bl({"castle"}, c.environment);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(Calls(), "bldosrt castle\nquakespasm -game BrlkExec +map castle in quake\n");
  }

  Reset();
  // The exit line asks for a rebuild as well, so an engine looked up only at launch would leave
  // calls in the record.
  RuntimeAppends("BL.BAT /b castle /q +map castle");
  const BlResult unknown = Bl({"castle"}, {"QUAKE_ENGINE=nothing"});
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_EQ(unknown.errors, "bl: QUAKE_ENGINE names no program: nothing\n");
  EXPECT_EQ(Calls(), "") << "an engine that is not there is found missing before the run";
}

TEST_F(BlDriverTest, HelpGoesToStandardOutputAndTouchesNothing) {
  // Written before the tree is listed; otherwise the file would count as something that bl had
  // created.
  WriteFile(dir_ / "errors", "");  // where the runs' standard error goes
  const std::string before = ListTree(dir_.Path());
  const BlResult help = Bl({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.errors, "");
  for (const char* part : {"Usage: bl NAME...\n", "       bl --help\n", "set QUAKE=DIR", "set TOOLDIR=DIR",
                           "QUAKE_ENGINE", "PATH", "Example:\n  bl castle", "Exit codes: 0 played or stopped"}) {
    EXPECT_NE(help.output.find(part), std::string::npos) << part << " in:\n" << help.output;
  }
  // Run from the source tree, no example BL.BAT lies beside bl.
  EXPECT_NE(help.output.find("(an example: BL.BAT)"), std::string::npos) << help.output;

  // No arguments is a usage error: the same text as --help, but on standard error and with exit
  // code 2.
  const BlResult alone = Bl({});
  EXPECT_EQ(alone.exit_code, 2);
  EXPECT_EQ(alone.output, "");
  EXPECT_EQ(alone.errors, help.output);
  // Neither option goes together with a package name; each pair gets the usage instead of half of
  // what was asked.
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help", "castle"}, {"--texture-list", "castle"}}) {
    const BlResult run = Bl(arguments);
    EXPECT_EQ(run.exit_code, 2) << arguments[0];
    EXPECT_EQ(run.errors, help.output);
  }
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(ListTree(dir_.Path()), before);
}

TEST_F(BlDriverTest, APackageNameThatNamesNoFileStopsBeforeTheRunTime) {
  // A directory named like a package does not count as one, so levels/hall is reported missing.
  MakeDirs(dir_ / "Levels/hall.blx");
  WriteFile(dir_ / "Levels/Keep.BLX", PackageBuilder().Build());
  WriteFile(dir_ / "my.level", PackageBuilder().Build());
  // A name without an extension gets .blx, and one that has an extension is taken as it is: my
  // becomes my.blx and is missing, while my.level is found. Case does not matter in directories or
  // files, and a backslash separates like a slash. One missing package stops the run even when the
  // others exist.
  struct Case {
    std::vector<std::string> arguments;
    std::string missing;  // the package file named in the error, none when the run goes on
  } cases[] = {
      {{"nothing"}, "nothing.blx"},
      {{"castle", "nothing.blx"}, "nothing.blx"},
      {{"castle.bl"}, "castle.bl"},
      {{"levels/hall"}, "levels/hall.blx"},
      {{"my"}, "my.blx"},
      {{"CASTLE"}, ""},
      {{"castle", "castle.BLX"}, ""},
      {{"levels\\keep"}, ""},
      {{"LEVELS/Keep.blx"}, ""},
      {{dir_ / "levels/keep"}, ""},
      {{"my.level"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    Reset();
    const BlResult run = Bl(c.arguments);
    if (c.missing.empty()) {
      EXPECT_EQ(run.exit_code, 0) << run.errors;
      std::string called = "bldosrt";
      // bl hands the arguments on as they were typed, not the file names it found for them.
      for (const std::string& argument : c.arguments) called += " " + argument;
      // Only the first call is compared; what follows it belongs to the exit line.
      EXPECT_EQ(Calls().substr(0, Calls().find('\n') + 1), called + "\n");
    } else {
      EXPECT_EQ(run.exit_code, 2);
      EXPECT_EQ(run.errors, "bl: no package " + c.missing + " in " + dir_.Path() + "\n");
      EXPECT_EQ(Calls(), "");
      // The check comes before the batch is written, so a mistyped name leaves no trace.
      EXPECT_FALSE(PathExists(dir_ / "BLDOSRT~.BAT"));
    }
  }
}

TEST_F(BlDriverTest, ExitCodesFollowWhatHappened) {
  // The run-time's exit code passes through unchanged, unlike that of a tool or the engine. An
  // exit line that bl cannot accept gives 1 and runs nothing: ../up would lead out of the maps
  // directory, and its /q is not carried out either.
  struct Case {
    std::string exit_line;
    int runtime_exit_code;
    int exit_code;
    std::string errors;
    std::string calls;  // after the run-time's own
  } cases[] = {
      {"BL.BAT /q +map castle", 0, 0, "", "quake -game BrlkExec +map castle in quake\n"},
      {"BL.BAT /stop", 0, 0, "", ""},
      // The run-time's own failure: its code, and nothing runs after it.
      {"BL.BAT /q +map castle", 2, 2, "", ""},
      {"BL.BAT /q +map castle", 5, 5, "", ""},
      {"BL.BAT /x", 0, 1, "bl: unknown argument '/x' in the exit line\n", ""},
      {"BL.BAT /b ../up /q", 0, 1, "bl: refusing the map name '../up'\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit_line + " after exit code " + std::to_string(c.runtime_exit_code));
    Reset();
    RuntimeAppends(c.exit_line, "", c.runtime_exit_code);
    const BlResult run = Bl({"castle"});
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(Calls(), "bldosrt castle\n" + c.calls);
  }

  Reset();
  // A run-time that is not there gives 1, not the 2 of a wrong command line.
  const BlResult no_runtime = Bl({"castle"}, {"BLDOSRT=bin/none"});
  EXPECT_EQ(no_runtime.exit_code, 1);
  EXPECT_EQ(no_runtime.errors, "bl: cannot find the run-time bin/none (install bldosrt, or name it in BLDOSRT)\n");
}

// Installed, bl runs the bldosrt beside it, wherever it lies and whatever the PATH holds.
TEST_F(BlDriverTest, WithoutBldosrtSetTheRunTimeBesideBlRuns) {
  std::filesystem::copy_file(kBl, dir_ / "bin/bl");
  // From here on Bl runs the copy.
  bl_ = dir_ / "bin/bl";
  const BlResult run = Bl({"castle"}, {"BLDOSRT="});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(Calls(), "bldosrt castle\n" + std::string(kRebuildCastle) + "quake -game BrlkExec +map castle in quake\n");
}

}  // namespace
}  // namespace bldosrt::test
