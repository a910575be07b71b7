// bl on installations as players have them: map tools of either family, settings and
// directories in another letter case, the unedited example BL.BAT, a Quake directory copied from
// DOS, a player's directory that cannot be written, package and map names that the run-time or a
// tool would misread, and build trees named like the programs. Stand-ins run in place of the
// tools and the engine; where the player answers a question, the real run-time runs in tmux.
#include <filesystem>

#include "bl_fixture.h"
#include "support/fault_sandbox.h"
#include "support/map_builder.h"
#include "support/wad_reader.h"

namespace bldosrt::test {
namespace {

constexpr const char* kPlayed =
    "qbsp castle.map in maps\nvis castle in maps\nlight castle in maps\nquake -game BrlkExec +map castle in quake\n";

class BlInstallsTest : public BlFixture {
 protected:
  // The real run-time in place of the stand-in, on a package whose map uses one of Quake's
  // textures.
  void UseTheRealRunTime(const std::string& package = "castle.blx") const {
    std::remove((dir_ / "bin/bldosrt").c_str());
    EXPECT_EQ(symlink(BLDOSRT_BINARY, (dir_ / "bin/bldosrt").c_str()), 0);
    PackageBuilder()
        .Add("castle", EntryType::kMap,
             MapEntryData("castle", BrushEntity(Keys({"classname=worldspawn"}), {BoxBrush({0, 0, 0}, {64, 64, 64}, "city4_6")})))
        .WriteTo(dir_ / package);
  }
  // A file that only DOS runs, as a DOS copy of Quake holds it; `mode` as the copy left it.
  void WriteDosProgram(const std::string& name, mode_t mode) const {
    WriteFile(dir_ / name, "MZ\x90\x00 a DOS program");
    chmod((dir_ / name).c_str(), mode);
  }
  std::string Batch() const { return ReadText(dir_ / "BL.BAT"); }
  // A whole run that asks for both directories: the Quake directory answered, the level gone
  // on with, the tool directory answered, and the run to its end.
  void AnswerBothQuestionsAndGo(TerminalRun& program) const {
    ASSERT_TRUE(program.Session().WaitForText("Where is Quake ?")) << program.Session().CaptureText();
    program.Session().SendText(dir_ / "quake");
    program.Session().SendKeys({"Enter"});
    ASSERT_TRUE(program.Session().WaitForText("Enter  GO !")) << program.Session().CaptureText(true);
    program.Session().SendKeys({"Enter"});
    ASSERT_TRUE(program.Session().WaitForText("Where are the QBSP, VIS and LIGHT utilities ?"))
        << program.Session().CaptureText();
    program.Session().SendText(dir_ / "tools");
    program.Session().SendKeys({"Enter"});
    ASSERT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
  }
};

// The stand-in map compilers. Each records its call and writes castle.bsp from a filled BSP when
// it finds the map's WAD (key "gfx/Brimlock.wad") where its family looks, else from empty.bsp, as a
// compiler that found no WAD leaves the slots of the map's textures empty. The ericw-tools' filled
// BSP holds their "skip" slot too, -1 and used by no face, as they write it when no WAD holds skip.
std::string IdQbsp(const std::string& dir) {
  // id's qbsp: from the game directory, the one above the map's maps/.
  return "#!/bin/sh\necho \"qbsp $* in $(basename \"$(pwd)\")\" >> " + dir + "/calls\n"
         "game=$(cd \"$(dirname \"$1\")/..\" && pwd)\n"
         "if [ -f \"$game/gfx/Brimlock.wad\" ]; then cp " + dir + "/filled.bsp \"${1%.map}.bsp\"; "
         "else cp " + dir + "/empty.bsp \"${1%.map}.bsp\"; fi\n";
}
std::string EricwQbsp(const std::string& dir) {
  // The ericw-tools family: beside the .map, in the current directory, in each -wadpath directory.
  return "#!/bin/sh\necho \"qbsp $* in $(basename \"$(pwd)\")\" >> " + dir + "/calls\n"
         "places=\nwhile [ $# -gt 1 ]; do\n  case $1 in -wadpath) shift; places=\"$places $1\" ;; esac\n  shift\ndone\n"
         "found=no\nfor place in \"$(dirname \"$1\")\" . $places; do\n"
         "  [ -f \"$place/gfx/Brimlock.wad\" ] && found=yes\ndone\n"
         "if [ $found = yes ]; then cp " + dir + "/filled_skip.bsp \"${1%.map}.bsp\"; else\n"
         "  echo \"archive 'gfx/Brimlock.wad' not found\"; cp " + dir + "/empty.bsp \"${1%.map}.bsp\"\nfi\n";
}
std::string BlindQbsp(const std::string& dir, const std::string& written = "empty.bsp") {
  return "#!/bin/sh\necho \"qbsp $* in $(basename \"$(pwd)\")\" >> " + dir + "/calls\ncp " + dir + "/" + written +
         " \"${1%.map}.bsp\"\n";
}

TEST_F(BlInstallsTest, EitherFamilyOfMapToolsFindsTheWadAndMissingUsedTexturesFailTheRebuild) {
  WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({}));
  WriteFile(dir_ / "filled.bsp", MapToolBsp(TextureLumpData({Miptex{"city4_6"}}), {0, 0}));
  WriteFile(dir_ / "filled_skip.bsp", MapToolBsp(TextureLumpWithSlots({std::nullopt, Miptex{"city4_6"}}), {1, 1}));
  WriteFile(dir_ / "empty.bsp", MapToolBsp(TextureLumpWithSlots({std::nullopt, std::nullopt}), {1, 1}));
  // What the ericw-tools write for a large map: BSP2, or the older 2PSB.
  WriteFile(dir_ / "empty_bsp2.bsp", MapToolBsp(TextureLumpWithSlots({std::nullopt, std::nullopt}), {1}, kBsp2Version));
  WriteFile(dir_ / "filled_2psb.bsp",
            MapToolBsp(TextureLumpWithSlots({std::nullopt, Miptex{"city4_6"}}), {1}, k2psbVersion));
  WriteFile(dir_ / "Brimlock.wad", WadFileData({Miptex{"city4_6"}}));
  const std::string work = dir_ / "quake/BrlkExec";
  RuntimeAppends("BL.BAT /b castle /q +map castle",
                 "mkdir -p " + work + "/gfx && cp Brimlock.wad " + work + "/gfx/ && echo '{' > " + work + "/maps/castle.map");
  struct Case {
    const char* family;
    std::string qbsp;
    int exit_code;
    std::string errors;
    std::string calls;  // after the run-time's own
    const char* bsp;    // what castle.bsp is after the run
  } cases[] = {
      {"id", IdQbsp(dir_.Path()), 0, "", kPlayed, "filled.bsp"},
      {"ericw-tools", EricwQbsp(dir_.Path()), 0, "", kPlayed, "filled_skip.bsp"},
      {"one that finds no WAD", BlindQbsp(dir_.Path()), 1,
       "bl: rebuilding castle failed: 1 of 1 used textures missing, the first miptex #1, qbsp did not find "
       "gfx/Brimlock.wad\n",
       "qbsp castle.map in maps\n", "empty.bsp"},
      {"one that finds no WAD and writes BSP2", BlindQbsp(dir_.Path(), "empty_bsp2.bsp"), 1,
       "bl: rebuilding castle failed: 1 of 1 used textures missing, the first miptex #1, qbsp did not find "
       "gfx/Brimlock.wad\n",
       "qbsp castle.map in maps\n", "empty_bsp2.bsp"},
      {"one that writes 2PSB with its unused skip", BlindQbsp(dir_.Path(), "filled_2psb.bsp"), 0, "", kPlayed,
       "filled_2psb.bsp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    ForgetCalls();
    std::filesystem::remove_all(work);
    WriteFile(dir_ / "tools/qbsp", c.qbsp);
    chmod((dir_ / "tools/qbsp").c_str(), 0755);
    const BlResult run = Bl({"castle"});
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(Calls(), "bldosrt castle\n" + c.calls);
    EXPECT_EQ(ReadFile(work + "/maps/castle.bsp"), ReadFile(dir_ / c.bsp));
    // What made the WAD findable is gone again: the working directory holds what the run-time
    // and the tools wrote.
    EXPECT_FALSE(PathExists(work + "/maps/gfx") || std::filesystem::is_symlink(work + "/maps/gfx"));
  }
}

TEST_F(BlInstallsTest, SettingsAndTheirDirectoriesAreFoundInAnyLetterCase) {
  std::remove((dir_ / "BL.BAT").c_str());
  WriteFile(dir_ / "bl.bat", "@echo off\r\nset QUAKE=" + (dir_ / "QUAKE") + "\r\nset TOOLDIR=" + (dir_ / "Tools") + "\r\n");
  // Map tools on the PATH too: a tool directory that bl missed would hand the rebuild to them.
  MakeDirs(dir_ / "path");
  for (const char* tool : {"qbsp", "vis", "light"}) WriteRecorder(std::string("path/") + tool, 0, std::string("path-") + tool);
  const BlResult run = Bl({"castle"}, {"PATH=" + SearchPath({dir_ / "path"})});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1),
            "bl: made BLDOSRT.TEX: 2 textures from 2 maps in " + (dir_ / "quake/ID1") + "\n");
  EXPECT_EQ(Calls(), "bldosrt castle\n" + std::string(kPlayed));
}

// cmd.exe's quoted setting form, as a BL.BAT written on Windows may hold it, names the same
// directories; a plain line of a setting comes before a quoted one.
TEST_F(BlInstallsTest, QuotedSettingsNameTheirDirectories) {
  MakeDirs(dir_ / "path");
  for (const char* tool : {"qbsp", "vis", "light"}) WriteRecorder(std::string("path/") + tool, 0, std::string("path-") + tool);
  const struct {
    std::string batch;
  } cases[] = {
      {"@echo off\r\nset \"QUAKE=" + (dir_ / "quake") + "\"\r\nset \"TOOLDIR=" + (dir_ / "tools/") + "\"\r\n"},
      // The first line that sets a name counts, in either form, as the run-time reads it.
      {"@echo off\r\nset QUAKE=" + (dir_ / "quake") + "\r\nset \"QUAKE=" + (dir_ / "nowhere") +
       "\"\r\nset \"TOOLDIR=" + (dir_ / "tools") + "\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.batch);
    Reset();
    std::remove((dir_ / "BLDOSRT.TEX").c_str());
    WriteFile(dir_ / "BL.BAT", c.batch);
    const BlResult run = Bl({"castle"}, {"PATH=" + SearchPath({dir_ / "path"})});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1),
              "bl: made BLDOSRT.TEX: 2 textures from 2 maps in " + (dir_ / "quake/ID1") + "\n");
    EXPECT_EQ(Calls(), "bldosrt castle\n" + std::string(kPlayed));
  }
}

TEST_F(BlInstallsTest, TheProgramThatCanRunHereIsStartedNotItsDosNamesake) {
  WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({}));
  // A DOS copy: QUAKE.EXE and VIS.EXE kept their execute bits, QBSP.EXE and LIGHT.EXE did not.
  WriteDosProgram("quake/QUAKE.EXE", 0755);
  WriteDosProgram("tools/QBSP.EXE", 0644);
  WriteDosProgram("tools/VIS.EXE", 0755);
  WriteDosProgram("tools/LIGHT.EXE", 0644);
  const BlResult beside = Bl({"castle"});
  EXPECT_EQ(beside.exit_code, 0) << beside.errors;
  EXPECT_EQ(Calls(), "bldosrt castle\n" + std::string(kPlayed));

  // An engine build tree's directory named quake is no engine; a Linux program named quake.exe is.
  ForgetCalls();
  std::remove((dir_ / "quake/quake").c_str());
  std::remove((dir_ / "quake/QUAKE.EXE").c_str());
  MakeDirs(dir_ / "quake/Quake");
  WriteRecorder("quake/quake.exe");
  RuntimeAppends("BL.BAT /q +map castle");
  const BlResult named_exe = Bl({"castle"});
  EXPECT_EQ(named_exe.exit_code, 0) << named_exe.errors;
  EXPECT_EQ(Calls(), "bldosrt castle\nquake.exe -game BrlkExec +map castle in quake\n");

  // A file that cannot be executed is no program: bl says there is none rather than failing it,
  // before the run, as the run-time takes the directory without asking.
  ForgetCalls();
  std::remove((dir_ / "quake/quake.exe").c_str());
  WriteFile(dir_ / "quake/QUAKE", "not a program");
  chmod((dir_ / "quake/QUAKE").c_str(), 0644);
  const BlResult none = Bl({"castle"});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_EQ(none.errors, "bl: no quake in " + (dir_ / "quake") + " (QUAKE_ENGINE may name the engine)\n");
  EXPECT_EQ(Calls(), "");
  // The same for a tool directory copied from DOS whose QBSP.EXE cannot run here.
  WriteRecorder("quake/QUAKE");
  std::remove((dir_ / "tools/qbsp").c_str());
  std::remove((dir_ / "tools/QBSP.EXE").c_str());
  WriteDosProgram("tools/QBSP.EXE", 0644);
  const BlResult no_qbsp = Bl({"castle"});
  EXPECT_EQ(no_qbsp.exit_code, 1);
  EXPECT_EQ(no_qbsp.errors, "bl: no qbsp in " + (dir_ / "tools") + " or on the PATH\n");
  EXPECT_EQ(Calls(), "");
}

TEST_F(BlInstallsTest, APlayersDirectoryThatCannotBeWrittenStopsAtOnce) {
  const std::string player = dir_ / "player";
  MakeDirs(player);
  for (const char* name : {"BL.BAT", "castle.blx"}) std::filesystem::copy_file(dir_ / name, player + "/" + name);
  WriteFile(player + "/BLDOSRT.TEX", TextureListFile({}));
  player_ = player;
  const std::string outcome = InChild([&] {
    if (!OwnMountNamespace()) return std::string("no mount namespace");
    MakeReadOnlyInPlace(player);
    const BlResult run = Bl({"castle"}, {"BLDOSRT=" + (dir_ / "bin/bldosrt")});
    return "exit code " + std::to_string(run.exit_code) + "\n" + run.errors;
  });
  if (outcome == "no mount namespace") GTEST_SKIP() << "the system gives no mount namespace";
  EXPECT_EQ(outcome, "exit code 1\nbl: cannot write BLDOSRT~.BAT in " + player + "\n");
  EXPECT_EQ(Calls(), "");
}

TEST_F(BlInstallsTest, NamesThatTheRunTimeOrAToolWouldMisreadStopBeforeTheyRun) {
  WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({}));
  WriteFile(dir_ / "my level.blx", PackageBuilder().Build());
  const BlResult blank = Bl({"my level"});
  EXPECT_EQ(blank.exit_code, 2);
  EXPECT_EQ(blank.errors, "bl: refusing the package name 'my level': bldosrt ends a package name at a blank\n");
  EXPECT_EQ(Calls(), "");
  EXPECT_FALSE(PathExists(dir_ / "BLDOSRT~.BAT"));

  for (const char* exit_line : {"BL.BAT /b -fast /q +map castle", "BL.BAT /q +map -fast"}) {
    SCOPED_TRACE(exit_line);
    ForgetCalls();
    RuntimeAppends(exit_line);
    const BlResult option = Bl({"castle"});
    EXPECT_EQ(option.exit_code, 1);
    EXPECT_EQ(option.errors, "bl: refusing the map name '-fast'\n");
    EXPECT_EQ(Calls(), "bldosrt castle\n");
  }
}

// The Quake file lookup and the texture list take pak0.pak, pak1.pak, ... by number, whatever
// order the directory lists them in.
TEST_F(BlInstallsTest, TheTextureListTakesTheArchivesByTheirNumbers) {
  std::remove((dir_ / "quake/ID1/PAK0.PAK").c_str());
  for (int number : {3, 2, 1, 0}) {
    const std::string n = std::to_string(number);
    WriteFile(dir_ / ("quake/ID1/PAK" + n + ".PAK"),
              PakArchive({{"maps/e" + n + "m1.bsp", QuakeMapBsp(TextureLumpData({Miptex{"shared"}}))}}));
  }
  const BlResult run = Bl({"--texture-list"});
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(ListItems(), std::vector<std::string>{"shared=e0m1"});
}

// A package from an old DOS archive keeps its name in code page 437 bytes ("ch" 0x83 "teau").
TEST_F(BlInstallsTest, APackageNamedInCodePage437BytesPlays) {
  UseTheRealRunTime("ch\x83teau.blx");
  TerminalRun program(dir_.Path(), kBl);
  program.Start({"ch\x83teau"}, {"BLDOSRT=bin/bldosrt"});
  ASSERT_TRUE(program.Session().WaitForText("Enter  GO !")) << program.Session().CaptureText();
  EXPECT_NE(program.Session().CaptureText().find("Processing château.blx..."), std::string::npos)
      << program.Session().CaptureText();
  program.Session().SendKeys({"Enter"});
  ASSERT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
  EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
  EXPECT_EQ(Calls(), kPlayed);
}

// The example BL.BAT names directories that this system lacks: the first run asks for both, the
// answers go into BL.BAT, the texture list comes from the Quake directory answered, and the level
// plays.
TEST_F(BlInstallsTest, TheExampleBlBatAsksOnTheFirstRunAndPlays) {
  const std::string example = ReadText(std::string(BLDOSRT_SOURCE_DIR) + "/dist/BL.BAT");
  for (const char* probe : {"/usr/local/games/quake/quake", "/usr/local/bin/qbsp"}) {
    if (PathExists(probe)) GTEST_SKIP() << probe << " exists here";
  }
  WriteFile(dir_ / "BL.BAT", example);
  UseTheRealRunTime();
  TerminalRun program(dir_.Path(), kBl);
  program.Start({"castle"}, {"BLDOSRT=bin/bldosrt"});
  ASSERT_NO_FATAL_FAILURE(AnswerBothQuestionsAndGo(program));
  EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
  EXPECT_NE(program.Session().CaptureText(true).find("bl: made BLDOSRT.TEX: 2 textures from 2 maps in "),
            std::string::npos);
  std::string expected = example;
  expected.replace(expected.find("/usr/local/games/quake"), std::string("/usr/local/games/quake").size(), dir_ / "quake");
  expected.replace(expected.find("/usr/local/bin"), std::string("/usr/local/bin").size(), dir_ / "tools");
  EXPECT_EQ(Batch(), expected);
  EXPECT_EQ(Calls(), kPlayed);
}

// Esc at that first question stops bl as it stops the run-time: the exit line " /stop", BL.BAT
// as it was, nothing made and nothing run.
TEST_F(BlInstallsTest, EscAtTheFirstQuestionStops) {
  const std::string example = ReadText(std::string(BLDOSRT_SOURCE_DIR) + "/dist/BL.BAT");
  if (PathExists("/usr/local/games/quake/quake")) GTEST_SKIP() << "/usr/local/games/quake/quake exists here";
  WriteFile(dir_ / "BL.BAT", example);
  UseTheRealRunTime();
  TerminalRun program(dir_.Path(), kBl);
  program.Start({"castle"}, {"BLDOSRT=bin/bldosrt"});
  ASSERT_TRUE(program.Session().WaitForText("Where is Quake ?")) << program.Session().CaptureText();
  program.Session().SendKeys({"Escape"});
  ASSERT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
  EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
  EXPECT_EQ(ReadText(dir_ / "BLDOSRT~.BAT"), "@echo off\r\nBL.BAT /stop\r\n");
  EXPECT_EQ(Batch(), example);
  EXPECT_FALSE(PathExists(dir_ / "BLDOSRT.TEX"));
  EXPECT_FALSE(PathExists(dir_ / "quake/BrlkExec"));
  EXPECT_EQ(Calls(), "");
}

// A directory named like the program is no program: the parent of an engine's build tree, and a
// tool suite's build directory with its qbsp/ subdirectory, are asked about again.
TEST_F(BlInstallsTest, DirectoriesNamedLikeTheProgramsDoNotPassTheProbe) {
  WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({"city4_6=e1m1"}));
  MakeDirs(dir_ / "src/quake");
  MakeDirs(dir_ / "build/qbsp");
  WriteRecorder("build/qbsp/qbsp");
  WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "src") + "\r\nset TOOLDIR=" + (dir_ / "build") + "\r\n");
  UseTheRealRunTime();
  TerminalRun program(dir_.Path(), kBl);
  program.Start({"castle"}, {"BLDOSRT=bin/bldosrt"});
  ASSERT_NO_FATAL_FAILURE(AnswerBothQuestionsAndGo(program));
  EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
  EXPECT_EQ(Batch(), "set QUAKE=" + (dir_ / "quake") + "\r\nset TOOLDIR=" + (dir_ / "tools") + "\r\n");
  EXPECT_EQ(Calls(), kPlayed);
}

// A Quake directory named at the question "Where is Quake ?" is locked by bl from the answer on:
// while the run-time runs, bl itself holds the new directory open on its descriptor 8 and locked,
// so the lock outlasts the run-time's process and no second run gets in before the play.
TEST_F(BlInstallsTest, TheQuakeDirectoryAnsweredAtTheQuestionIsLockedByBlFromTheAnswerOn) {
  if (!PathExists("/proc/self/fd")) GTEST_SKIP() << "no /proc here to see bl's descriptors";
  WriteFile(dir_ / "BLDOSRT.TEX", TextureListFile({"city4_6=e1m1"}));
  WriteFile(dir_ / "BL.BAT", "set QUAKE=" + (dir_ / "gone") + "\r\nset TOOLDIR=" + (dir_ / "tools") + "\r\n");
  UseTheRealRunTime();
  TerminalRun program(dir_.Path(), kBl);
  program.Start({"castle"}, {"BLDOSRT=bin/bldosrt"});
  ASSERT_TRUE(program.Session().WaitForText("Where is Quake ?")) << program.Session().CaptureText();
  program.Session().SendText(dir_ / "quake");
  program.Session().SendKeys({"Enter"});
  ASSERT_TRUE(program.Session().WaitForText("Enter  GO !")) << program.Session().CaptureText(true);

  const std::string held = "/proc/" + std::to_string(program.ProcessId()) + "/fd/8";
  std::error_code error;
  EXPECT_EQ(std::filesystem::read_symlink(held, error), std::filesystem::path(dir_ / "quake")) << error.message();
  // A second run, opening the directory anew, finds it locked.
  const ProgramResult second = RunProgram(
      {"/bin/sh", "-c", "exec 7<\"$1\" && exec \"$0\" lock-inherited 7", BLDOSRT_LOOKUP_BINARY, dir_ / "quake"});
  EXPECT_EQ(second.exit_code, 1);

  program.Session().SendKeys({"Enter"});
  ASSERT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
  EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
  EXPECT_EQ(Batch(), "set QUAKE=" + (dir_ / "quake") + "\r\nset TOOLDIR=" + (dir_ / "tools") + "\r\n");
  EXPECT_EQ(Calls(), kPlayed);
}

// A player whose home is /home/paweł keeps Quake below it: the directory code page 437 cannot
// hold is kept as the host has it, reached with "~/" at the question, shown with "?" for the
// character the screen cannot draw, written back into BL.BAT, and the level plays from it.
TEST_F(BlInstallsTest, AQuakeDirectoryBelowAHomeOutsideCodePage437Plays) {
  MakeDirs(dir_ / "paweł");
  std::filesystem::rename(dir_ / "quake", dir_ / "paweł/quake");
  WriteFile(dir_ / "BL.BAT", "@echo off\r\nset QUAKE=" + (dir_ / "paweł/gone") + "\r\nset TOOLDIR=" + (dir_ / "tools") + "\r\n");
  UseTheRealRunTime();
  TerminalRun program(dir_.Path(), kBl);
  program.Start({"castle"}, {"BLDOSRT=bin/bldosrt", "HOME=" + (dir_ / "paweł")});
  ASSERT_TRUE(program.Session().WaitForText("Where is Quake ?")) << program.Session().CaptureText();
  program.Session().SendText("~/none");
  program.Session().SendKeys({"Enter"});
  ASSERT_TRUE(program.Session().WaitForText("Wrong input. File not found : " + (dir_ / "pawe?/none")))
      << program.Session().CaptureText();
  program.Session().SendText("~/quake");
  program.Session().SendKeys({"Enter"});
  ASSERT_TRUE(program.Session().WaitForText("Enter  GO !")) << program.Session().CaptureText(true);
  program.Session().SendKeys({"Enter"});
  ASSERT_TRUE(program.WaitForExit()) << program.Session().CaptureText();
  EXPECT_EQ(program.ExitCode(), 0) << program.Stderr();
  // The line is longer than the pane is wide.
  EXPECT_NE(program.Session().CaptureText(true).find("bl: made BLDOSRT.TEX: 2 textures from 2 maps in " +
                                                     (dir_ / "paweł/q")),
            std::string::npos)
      << program.Session().CaptureText(true);
  EXPECT_EQ(Batch(), "@echo off\r\nset QUAKE=" + (dir_ / "paweł/quake") + "\r\nset TOOLDIR=" + (dir_ / "tools") + "\r\n");
  EXPECT_EQ(Calls(), kPlayed);
  const WadFile wad = ReadWad(ReadFile(dir_ / "paweł/quake/BrlkExec/gfx/Brimlock.wad"));
  ASSERT_EQ(wad.lumps.size(), 1u);
  EXPECT_EQ(wad.lumps[0].Name(), "city4_6");
}

}  // namespace
}  // namespace bldosrt::test
