// Whole runs on real faults: a full disk under the working directory while each kind of file is
// written, a read-only working directory, a Quake directory that cannot be read. A failed write of
// any file of the run (extracted files, maps, the WAD, progs.dat, BrlkExec.cfg, the exit line)
// ends the program at once with its one-line report, exit code 2 and no exit line, and leaves no
// part of the file where an engine or the map tools would load it. Each case shows what the
// player sees and what is left on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "platform/io_error.h"
#include "support/bsp_builder.h"
#include "support/fault_sandbox.h"
#include "support/host_system.h"
#include "support/map_builder.h"
#include "support/package_builder.h"
#include "support/progs_builder.h"
#include "support/run_fixture.h"

namespace bldosrt::test {
namespace {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr const char* kNoNamespace = "no mount namespace";

// A base program whose strings lump alone takes a megabyte: more than the compiler holds of a
// work file in memory, so its work files are written.
Bytes LargeBaseProgram() { return MinimalBaseProgram(1 << 20); }

// A world of `count` boxes without textures: about 400 bytes of map text each, and no WAD.
MapRecord UntexturedWorld(int count) {
  std::vector<MapRecord> boxes;
  for (int i = 0; i < count; ++i) boxes.push_back(BoxBrush({0, 0, 8.0 * i}, {64, 64, 8.0 * i + 8}, ""));
  return BrushEntity(Keys({"classname=worldspawn"}), std::move(boxes));
}

class FaultTest : public ::testing::Test {
 protected:
  FaultTest() {
    // Quake's data: a base program, and a map whose texture "big" (256 x 256) takes 87,080
    // bytes in a WAD and "wall" 380.
    const Bytes lump = TextureLumpData({Miptex{"wall", 16, 16, 1}, Miptex{"big", 256, 256, 2}});
    WriteFile(run_.Quake() + "/id1/pak0.pak",
              PakArchive({{"progs.dat", MinimalBaseProgram()}, {"maps/e1m1.bsp", QuakeMapBsp(lump)}}));
    WriteFile(run_.At("BLDOSRT.TEX"), TextureListFile({"big=e1m1", "wall=e1m1"}));
  }

  void SetUp() override {
    if (!Host().child_processes) GTEST_SKIP() << kNoChildProcesses;
  }

  void WriteCastle(PackageBuilder builder) { builder.WriteTo(run_.At("castle.blx")); }

  // Runs the program on castle.blx in a child process after `fault` made its fault there, with the
  // keys given. The report: the exit code; the line that main prints on stderr for an
  // unrecoverable failure; the last line of the log; the exit line appended; what the working
  // directory holds; and the compiler's work files left in the current directory.
  std::string RunWithUnreadable(const std::string& directory);
  std::string ExtractOnFullDisk(const std::string& name);
  std::string RunWithFault(const std::function<void()>& fault, std::initializer_list<int> keys) {
    std::string report = InChild([&] {
      if (!OwnMountNamespace()) return std::string(kNoNamespace);
      fault();
      for (const int key : keys) run_.Keys().PushKeys({key});
      std::string outcome;
      try {
        outcome = "exit code " + std::to_string(run_.Run({"castle"})) + "\n";
      } catch (const IoError& error) {
        outcome = "exit code 2\nstderr: bldosrt: " + std::string(error.what()) + "\n";
      }
      const std::vector<std::string>& lines = run_.LogLines();
      outcome += "last log line: " + (lines.empty() ? std::string() : lines.back().substr(1)) + "\n";
      // The run's own files are those of the current directory, which a fault may have moved.
      std::string batch = ReadText("BLDOSRT~.BAT");
      if (batch.ends_with("\r\n")) batch.resize(batch.size() - 2);
      const std::size_t line_start = batch.rfind("\r\n") == std::string::npos ? 0 : batch.rfind("\r\n") + 2;
      outcome += "exit line: " + (batch.empty() ? std::string("none") : batch.substr(line_start)) + "\n";
      outcome += "work directory:\n" + TreeWithSizes(run_.Work());
      bool work_files = false;
      for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        work_files = work_files || name.starts_with("~progs") || name.starts_with(".~progs");
      }
      outcome += work_files ? "work files left\n" : "no work files left\n";
      return outcome;
    });
    for (std::size_t at = report.find(run_.Root()); at != std::string::npos; at = report.find(run_.Root())) {
      report.replace(at, run_.Root().size(), "<root>");
    }
    return report;
  }

  // Moves the run to a small disk of its own, `bytes` large, that holds the run-time's files
  // (BL.BAT, BLDOSRT.TEX, BLDOSRT~.BAT, the package) and is then filled up to `free_bytes`.
  void RunOnSmallDisk(std::uint64_t bytes, std::uint64_t free_bytes) {
    const std::string disk = run_.At("disk");
    MountSmallDisk(disk, bytes);
    for (const char* name : {"BL.BAT", "BLDOSRT.TEX", "BLDOSRT~.BAT", "castle.blx"}) {
      std::filesystem::copy_file(run_.At(name), disk + "/" + name);
    }
    FillDisk(disk + "/filler", free_bytes);
    std::filesystem::current_path(disk);
  }

  RunFixture run_;
};

#define SKIP_WITHOUT_NAMESPACE(report) \
  if ((report) == kNoNamespace) GTEST_SKIP() << "this system gives no mount namespace for a small disk"

// A run of castle.blx holding a file of 100,000 bytes stored as `name`, and a map, with its
// working directory on a disk of 64 KB.
std::string FaultTest::ExtractOnFullDisk(const std::string& name) {
  WriteCastle(PackageBuilder()
                  .Add("file", EntryType::kFileDef, FileDefData(std::string(100000, 'f'), name))
                  .Add("castle", EntryType::kMap, MapHead("castle")));
  return RunWithFault([&] { MountSmallDisk(run_.Work(), 64 * 1024); }, {kEnter});
}

// An extracted file cut short would be loaded by an engine or a level as if it were whole: the
// run ends at once, and no part of the file is left under its name (the packaged program
// included).
TEST_F(FaultTest, AFullDiskWhileExtractingAFileEndsTheRunAndLeavesNoPartOfIt) {
  for (const char* name : {"readme.txt", "progs.dat"}) {
    SCOPED_TRACE(name);
    const std::string report = ExtractOnFullDisk(name);
    SKIP_WITHOUT_NAMESPACE(report);
    EXPECT_EQ(report, std::string("exit code 2\n"
                                  "stderr: bldosrt: writing <root>/quake\\BrlkExec\\") +
                          name +
                          ": No space left on device\n"
                          "last log line:      File def. \x10 file\n"
                          "exit line: none\n"
                          "work directory:\n"
                          "no work files left\n");
  }
}

TEST_F(FaultTest, AFullDiskWhileWritingAMapEndsTheRunAndLeavesNoPartOfIt) {
  WriteCastle(PackageBuilder().Add("castle", EntryType::kMap, MapEntryData("castle", UntexturedWorld(400))));
  const std::string report = RunWithFault([&] { MountSmallDisk(run_.Work(), 64 * 1024); }, {kEnter});
  SKIP_WITHOUT_NAMESPACE(report);
  EXPECT_EQ(report,
            "exit code 2\n"
            "stderr: bldosrt: writing <root>/quake\\BrlkExec\\maps\\castle.map: No space left on device\n"
            "last log line:            Map \x10 castle\n"
            "exit line: none\n"
            "work directory:\n"
            "maps/\n"
            "no work files left\n");
}

TEST_F(FaultTest, AFullDiskWhileWritingTheWadEndsTheRunAtOnce) {
  WriteCastle(PackageBuilder().Add(
      "castle", EntryType::kMap,
      MapEntryData("castle", BrushEntity("", {BoxBrush({0, 0, 0}, {64, 64, 64}, "big")}))));
  const std::string report = RunWithFault([&] { MountSmallDisk(run_.Work(), 64 * 1024); }, {kEnter});
  SKIP_WITHOUT_NAMESPACE(report);
  EXPECT_EQ(report,
            "exit code 2\n"
            "stderr: bldosrt: writing <root>/quake\\BrlkExec\\gfx\\Brimlock.wad: No space left on device\n"
            "last log line: Extracting the 1 used textures...\n"
            "exit line: none\n"
            "work directory:\n"
            "gfx/\n"
            "maps/\n"
            "maps/castle.map 365\n"
            "no work files left\n");
}

TEST_F(FaultTest, AFullDiskWhileWritingProgsDatEndsTheRunAtOnceAndRemovesTheWorkFiles) {
  WriteFile(run_.Quake() + "/id1/pak0.pak", PakArchive({{"progs.dat", LargeBaseProgram()}}));
  WriteCastle(PackageBuilder().Add("patch", EntryType::kQuakeCPatch, ToBytes("float counter;")));
  const std::string report = RunWithFault([&] { MountSmallDisk(run_.Work(), 64 * 1024); }, {kEnter});
  SKIP_WITHOUT_NAMESPACE(report);
  EXPECT_EQ(report,
            "exit code 2\n"
            "stderr: bldosrt: writing <root>/quake\\BrlkExec\\progs.dat: No space left on device\n"
            "last log line: Compiling...\n"
            "exit line: none\n"
            "work directory:\n"
            "no work files left\n");
}

TEST_F(FaultTest, AFullDiskWhileWritingBrlkExecCfgEndsTheRunAtOnce) {
  // Two pages: the extracted file takes one, the new progs.dat the other.
  WriteCastle(PackageBuilder()
                  .Add("fill", EntryType::kFileDef, FileDefData(std::string(4096, 'f'), "fill.bin"))
                  .Add("patch", EntryType::kQuakeCPatch,
                       ToBytes("void() Jump = { };\r\nBIND \"j\", \"Jump high\", Jump;")));
  const std::string report = RunWithFault([&] { MountSmallDisk(run_.Work(), 8 * 1024); }, {kEnter, kEnter});
  SKIP_WITHOUT_NAMESPACE(report);
  EXPECT_EQ(std::regex_replace(report, std::regex("progs.dat [0-9]+"), "progs.dat <size>"),
            "exit code 2\n"
            "stderr: bldosrt: writing <root>/quake\\BrlkExec\\BrlkExec.cfg: No space left on device\n"
            "last log line:   Done\n"
            "exit line: none\n"
            "work directory:\n"
            "fill.bin 4096\n"
            "progs.dat <size>\n"
            "no work files left\n");
}

TEST_F(FaultTest, AFullDiskWhileAppendingTheExitLineEndsTheRunWithoutIt) {
  WriteCastle(PackageBuilder().Add("castle", EntryType::kMap, MapHead("castle")));
  const std::string report = RunWithFault([&] { RunOnSmallDisk(64 * 1024, 0); }, {kEnter});
  SKIP_WITHOUT_NAMESPACE(report);
  EXPECT_EQ(report,
            "exit code 2\n"
            "stderr: bldosrt: writing the exit line to BLDOSRT~.BAT: No space left on device\n"
            "last log line: Everything went O.K. Press Enter to launch Quake.\n"
            "exit line: none\n"
            "work directory:\n"
            "BrlkExec.cfg 0\n"
            "maps/\n"
            "maps/castle.map 33\n"
            "no work files left\n");
}

TEST_F(FaultTest, AFullDiskForTheCompilersWorkFilesEndsTheRunAtOnceAndRemovesThem) {
  WriteFile(run_.Quake() + "/id1/pak0.pak", PakArchive({{"progs.dat", LargeBaseProgram()}}));
  WriteCastle(PackageBuilder().Add("patch", EntryType::kQuakeCPatch, ToBytes("float counter;")));
  const std::string report = RunWithFault([&] { RunOnSmallDisk(128 * 1024, 32 * 1024); }, {kEnter});
  SKIP_WITHOUT_NAMESPACE(report);
  EXPECT_EQ(report,
            "exit code 2\n"
            "stderr: bldosrt: writing ~progs5.tmp: No space left on device\n"
            "last log line: Compiling...\n"
            "exit line: none\n"
            "work directory:\n"
            "no work files left\n");
}

TEST_F(FaultTest, AReadOnlyWorkingDirectoryIsSaidAtOnceAndNothingIsWritten) {
  WriteCastle(PackageBuilder()
                  .Add("readme", EntryType::kFileDef, FileDefData("Welcome.\r\n", "readme.txt"))
                  .Add("castle", EntryType::kMap, MapEntryData("castle", UntexturedWorld(2))));
  const std::string report = RunWithFault([&] { MountReadOnly(run_.Work()); }, {kEnter});
  SKIP_WITHOUT_NAMESPACE(report);
  EXPECT_EQ(report,
            "exit code 2\n"
            "stderr: bldosrt: <root>/quake\\BrlkExec cannot be written: Read-only file system\n"
            "last log line: \n"
            "exit line: none\n"
            "work directory:\n"
            "no work files left\n");
}

// The Quake directory takes no new directory: the run says so at once, naming the working
// directory and the system's reason, before any package is opened.
TEST_F(FaultTest, AQuakeDirectoryThatCannotBeWrittenIsSaidBeforeAnythingIsUnpacked) {
  WriteCastle(PackageBuilder()
                  .Add("readme", EntryType::kFileDef, FileDefData("Welcome.\r\n", "readme.txt"))
                  .Add("castle", EntryType::kMap, MapHead("castle")));
  const std::string report = RunWithFault(
      [&] {
        DropPermissionOverride();
        std::filesystem::permissions(run_.Quake(), std::filesystem::perms(0555));
      },
      {kEnter});
  std::filesystem::permissions(run_.Quake(), std::filesystem::perms(0755));
  SKIP_WITHOUT_NAMESPACE(report);
  EXPECT_EQ(report,
            "exit code 2\n"
            "stderr: bldosrt: <root>/quake\\BrlkExec cannot be written: Permission denied\n"
            "last log line: \n"
            "exit line: none\n"
            "work directory:\n"
            "no work files left\n");
  EXPECT_FALSE(PathExists(run_.Work()));
}

// However the run ends, the temporary textures it made go: here a fatal error while the WAD is
// built, after a texture definition made its temporary file.
TEST_F(FaultTest, ATextureNotFoundLeavesNoTemporaryTexture) {
  WriteCastle(PackageBuilder()
                  .Add("textures", EntryType::kTextureDef, TextureLumpData({Miptex{"mine", 16, 16, 1}}))
                  .Add("castle", EntryType::kMap,
                       MapEntryData("castle", BrushEntity("", {BoxBrush({0, 0, 0}, {64, 64, 64}, "missing")}))));
  const std::string report = RunWithFault([] {}, {kEsc});
  SKIP_WITHOUT_NAMESPACE(report);
  EXPECT_EQ(report,
            "exit code 0\n"
            "last log line: Texture not found : missing\n"
            "exit line: BL.BAT /stop\n"
            "work directory:\n"
            "gfx/\n"
            "maps/\n"
            "maps/castle.map 389\n"
            "no work files left\n");
}

// A run, Esc at its first question, with the directory unreadable even for root; the directory
// is made readable again afterwards.
std::string FaultTest::RunWithUnreadable(const std::string& directory) {
  const std::string report = RunWithFault(
      [&] {
        DropPermissionOverride();
        std::error_code ignored;
        std::filesystem::permissions(directory, std::filesystem::perms::none, ignored);
      },
      {kEsc});
  std::error_code ignored;
  std::filesystem::permissions(directory, std::filesystem::perms(0755), ignored);
  return report;
}

TEST_F(FaultTest, AQuakeDirectoryThatCannotBeReadIsAskedFor) {
  WriteCastle(PackageBuilder().Add("castle", EntryType::kMap, MapHead("castle")));
  const std::string report = RunWithUnreadable(run_.Quake());
  SKIP_WITHOUT_NAMESPACE(report);
  EXPECT_EQ(report,
            "exit code 0\n"
            "last log line: Enter directory : \n"
            "exit line: BL.BAT /stop\n"
            "work directory:\n"
            "no work files left\n");
}

TEST_F(FaultTest, AnId1ThatCannotBeReadHasNoQuakeFiles) {
  WriteCastle(PackageBuilder().Add("patch", EntryType::kQuakeCPatch, ToBytes("float counter;")));
  const std::string report = RunWithUnreadable((run_.Quake() + "/id1"));
  SKIP_WITHOUT_NAMESPACE(report);
  EXPECT_EQ(report,
            "exit code 0\n"
            "last log line: Quake file not found : progs.dat\n"
            "exit line: BL.BAT /stop\n"
            "work directory:\n"
            "no work files left\n");
}

}  // namespace
}  // namespace bldosrt::test
