// The POSIX driver a player runs in place of the DOS batch: bldosrt first, then what its exit
// line asks, with stand-ins for the map tools and the engine that record how they were called.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "support/fault_sandbox.h"
#include "support/map_builder.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace bldosrt::test {
namespace {

class DriverScriptTest : public ::testing::Test {
 protected:
  DriverScriptTest() {
    MakeDirs(dir_ / "quake/id1");
    MakeDirs(dir_ / "tools");
    for (const char* program : {"quake/quake", "tools/qbsp", "tools/vis", "tools/light"}) {
      const std::string path = dir_ / program;
      WriteFile(path, "#!/bin/sh\necho \"$(basename \"$0\") $* in $(basename \"$(pwd)\")\" >> " + (dir_ / "calls") + "\n");
      chmod(path.c_str(), 0755);
    }
    WriteFile(dir_ / "BL.BAT", "@echo off\r\nset QUAKE=" + (dir_ / "quake") + "\r\nset TOOLDIR=" + (dir_ / "tools") + "\r\n");
    WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({}));
    PackageBuilder()
        .Add("castle", EntryType::kMap, MapEntryData("castle", BrushEntity(Keys({"classname=worldspawn"}))))
        .WriteTo(dir_ / "castle.blx");
  }

  // Runs the driver on the package with the keys; gives its exit code.
  int Play(const std::vector<std::string>& keys, const std::string& package = "castle",
           const std::string& redirection = "") {
    TerminalRun program(dir_.Path(), std::string(BLDOSRT_SOURCE_DIR) + "/dist/bl");
    program.Start({package}, {std::string("BLDOSRT=") + BLDOSRT_BINARY}, redirection);
    EXPECT_TRUE(program.Session().WaitForText("Enter  GO !")) << program.Session().CaptureText();
    program.Session().SendKeys(keys);
    EXPECT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
    stderr_ = program.Stderr();
    return program.ExitCode();
  }
  std::string Calls() const { return PathExists(dir_ / "calls") ? ReadText(dir_ / "calls") : ""; }

  // A qbsp that says it started (the file "qbsp.started") and goes on only once the file
  // "qbsp.go" is there, as a long rebuild holds the run at the tools.
  void SlowQbsp() const {
    const std::string qbsp = dir_ / "tools/qbsp";
    WriteFile(qbsp, "#!/bin/sh\necho \"qbsp $* in $(basename \"$(pwd)\")\" >> " + (dir_ / "calls") + "\n: > " +
                        (dir_ / "qbsp.started") + "\nwhile [ ! -e " + (dir_ / "qbsp.go") + " ]; do sleep 0.05; done\n");
    chmod(qbsp.c_str(), 0755);
  }
  // bl run to its end outside the terminal, in `directory`, with the real run-time.
  ProgramResult OtherBl(const std::string& directory, const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"/usr/bin/env", std::string("BLDOSRT=") + BLDOSRT_BINARY, "/bin/sh", "-c",
                                     "cd \"$0\" && exec \"$@\" 2>&1", directory,
                                     std::string(BLDOSRT_SOURCE_DIR) + "/dist/bl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(argv);
  }

  TempDir dir_;
  std::string stderr_;
};

TEST_F(DriverScriptTest, EnterRebuildsTheMapAndLaunchesQuakeOnIt) {
  EXPECT_EQ(Play({"Enter"}), 0);
  EXPECT_EQ(Calls(),
            "qbsp castle.map in maps\nvis castle in maps\nlight castle in maps\n"
            "quake -game BrlkExec +map castle in quake\n");
  EXPECT_EQ(ReadText(dir_ / "BLDOSRT~.BAT"), "@echo off\r\nBL.BAT /b castle /q +map castle\r\n");
}

// A package of that many maps without BSP files, "lmap0000" first: the exit line that the driver
// gets to read and the tool calls it should make for it.
struct ManyMaps {
  std::string exit_line = "BL.BAT";
  std::string calls;
};
ManyMaps WriteManyMaps(const std::string& path, int count) {
  ManyMaps expected;
  PackageBuilder builder;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "lmap%04d", i);
    builder.Add(name, EntryType::kMap, MapEntryData(name, BrushEntity(Keys({"classname=worldspawn"}))));
    expected.exit_line += std::string(" /b ") + name;
    expected.calls +=
        std::string("qbsp ") + name + ".map in maps\nvis " + name + " in maps\nlight " + name + " in maps\n";
  }
  builder.WriteTo(path);
  expected.exit_line += " /q +map lmap0000";
  expected.calls += "quake -game BrlkExec +map lmap0000 in quake\n";
  return expected;
}

// Far beyond 255 characters, the driver still gets the whole exit line and acts on every part.
TEST_F(DriverScriptTest, EveryMapOfALongExitLineIsRebuiltAndQuakeLaunched) {
  for (const int count : {30, 200}) {
    SCOPED_TRACE(count);
    std::remove((dir_ / "calls").c_str());
    const ManyMaps expected = WriteManyMaps(dir_ / "many.blx", count);
    EXPECT_EQ(Play({"Enter"}, "many"), 0) << stderr_;
    EXPECT_EQ(ReadText(dir_ / "BLDOSRT~.BAT"), "@echo off\r\n" + expected.exit_line + "\r\n");
    EXPECT_EQ(Calls(), expected.calls);
  }
}

// `bl castle > play.log`: the screen and the keys still work, and the log holds what bl printed.
TEST_F(DriverScriptTest, WithItsOutputInAFileTheGameIsPlayedAndTheFileGetsWhatBlPrints) {
  EXPECT_EQ(Play({"Enter"}, "castle", "> play.log"), 0) << stderr_;
  EXPECT_EQ(Calls(),
            "qbsp castle.map in maps\nvis castle in maps\nlight castle in maps\n"
            "quake -game BrlkExec +map castle in quake\n");
  EXPECT_EQ(ReadText(dir_ / "play.log"), "bl: rebuilding castle\n");
}

// While the first bl waits for its qbsp, a second bl (or bl --texture-list) in the same
// directory, or in another one whose BL.BAT names the same Quake, ends at once with one line and
// exit code 2, touching nothing: the first rebuild still has its map, and goes on to the engine.
TEST_F(DriverScriptTest, ASecondBlWhileTheFirstRebuildsEndsAtOnceTouchingNothing) {
  SlowQbsp();
  TempDir other;
  WriteFile(other / "BL.BAT", ReadText(dir_ / "BL.BAT"));
  WriteFile(other / "BLDOSRT.TEX", ReadText(dir_ / "BLDOSRT.TEX"));
  WriteFile(other / "castle.blx", ReadText(dir_ / "castle.blx"));
  TerminalRun first(dir_.Path(), std::string(BLDOSRT_SOURCE_DIR) + "/dist/bl");
  first.Start({"castle"}, {std::string("BLDOSRT=") + BLDOSRT_BINARY});
  ASSERT_TRUE(first.Session().WaitForText("Enter  GO !")) << first.Session().CaptureText();
  first.Session().SendKeys({"Enter"});
  ASSERT_TRUE(first.Session().WaitUntil([&] { return PathExists(dir_ / "qbsp.started"); }));

  const std::string work = dir_ / "quake/BrlkExec";
  const std::string work_before = TreeWithSizes(work);
  const std::string player_before = TreeWithSizes(dir_.Path());
  const std::string other_before = TreeWithSizes(other.Path());
  const struct {
    std::string directory;
    std::vector<std::string> arguments;
    std::string locked;
  } cases[] = {
      {dir_.Path(), {"castle"}, dir_.Path()},
      {dir_.Path(), {"--texture-list"}, dir_.Path()},
      {other.Path(), {"castle"}, dir_ / "quake"},
      {other.Path(), {"--texture-list"}, dir_ / "quake"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " in " + c.directory);
    const ProgramResult second = OtherBl(c.directory, c.arguments);
    EXPECT_EQ(second.exit_code, 2);
    EXPECT_EQ(second.output, "bl: another run is using " + c.locked + "; try again when it has ended\n");
  }
  EXPECT_EQ(TreeWithSizes(work), work_before);
  EXPECT_EQ(TreeWithSizes(dir_.Path()), player_before);
  EXPECT_EQ(TreeWithSizes(other.Path()), other_before);
  EXPECT_EQ(Calls(), "qbsp castle.map in maps\n");

  WriteFile(dir_ / "qbsp.go", "");
  ASSERT_TRUE(first.WaitForExit()) << first.Session().CaptureText();
  EXPECT_EQ(first.ExitCode(), 0) << first.Stderr();
  EXPECT_EQ(Calls(),
            "qbsp castle.map in maps\nvis castle in maps\nlight castle in maps\n"
            "quake -game BrlkExec +map castle in quake\n");
  // Once the first has ended, the directories are free again.
  const ProgramResult after = OtherBl(other.Path(), {"--texture-list"});
  EXPECT_EQ(after.exit_code, 1) << after.output;  // the stand-in Quake holds no maps to list
  EXPECT_EQ(after.output.find("another run"), std::string::npos) << after.output;
}

// The engine that QUAKE_ENGINE names lies elsewhere: a Quake directory of Quake's data alone,
// without a quake of its own, is taken as it is, without the question "Where is Quake ?".
TEST_F(DriverScriptTest, WithQuakeEngineSetTheQuakeDirectoryNeedsNoEngineOfItsOwn) {
  const std::string engine = dir_ / "tools/quakespasm";
  std::rename((dir_ / "quake/quake").c_str(), engine.c_str());
  TerminalRun program(dir_.Path(), std::string(BLDOSRT_SOURCE_DIR) + "/dist/bl");
  program.Start({"castle"}, {std::string("BLDOSRT=") + BLDOSRT_BINARY, "QUAKE_ENGINE=" + engine});
  ASSERT_TRUE(program.Session().WaitForText("Enter  GO !")) << program.Session().CaptureText();
  EXPECT_EQ(program.Session().CaptureText().find("Where is Quake ?"), std::string::npos);
  program.Session().SendKeys({"Enter"});
  ASSERT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
  EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
  EXPECT_EQ(Calls(),
            "qbsp castle.map in maps\nvis castle in maps\nlight castle in maps\n"
            "quakespasm -game BrlkExec +map castle in quake\n");
  EXPECT_EQ(ReadText(dir_ / "BL.BAT"), "@echo off\r\nset QUAKE=" + (dir_ / "quake") + "\r\nset TOOLDIR=" +
                                           (dir_ / "tools") + "\r\n");
}

TEST_F(DriverScriptTest, EscStopsWithoutRunningAnything) {
  EXPECT_EQ(Play({"Escape"}), 0);
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(ReadText(dir_ / "BLDOSRT~.BAT"), "@echo off\r\nBL.BAT /stop\r\n");
}

}  // namespace
}  // namespace bldosrt::test
