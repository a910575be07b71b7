// The POSIX driver a player runs in place of the DOS batch: bldosrt first, then what its exit
// line asks, with stand-ins for the map tools and the engine that record how they were called.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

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

TEST_F(DriverScriptTest, EscStopsWithoutRunningAnything) {
  EXPECT_EQ(Play({"Escape"}), 0);
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(ReadText(dir_ / "BLDOSRT~.BAT"), "@echo off\r\nBL.BAT /stop\r\n");
}

}  // namespace
}  // namespace bldosrt::test
