// The files that a run creates or empties in the player's folder (the compiler's work files, the
// exit batch, the backup of BL.BAT) never write through a symbolic link, such as one that a level
// archive unpacked there restores: the file that the link points at stays as it was, and the run
// goes on as without the link.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "support/host_system.h"
#include "support/package_builder.h"
#include "support/progs_builder.h"
#include "support/run_fixture.h"

namespace bldosrt::test {
namespace {

constexpr int kEnter = 13;
constexpr const char* kVictimText = "The player's own notes.\r\n";

struct LinkCase {
  const char* name;
  std::vector<std::string> links;  // names in the current directory that point at the victim
  // Prepares the run (its package, its settings, the player's answers).
  std::function<void(RunFixture&)> prepare;
  std::string exit_line;
  // Checks what the run left under the links' names; empty when all is as it should be.
  std::function<std::string(RunFixture&)> check;
};
void PrintTo(const LinkCase& link_case, std::ostream* out) { *out << link_case.name; }

// The work files were the compiler's own: the links of their names stay as they were, pointing at
// the victim, and the new program is there.
std::string CompiledBesideTheLinks(RunFixture& run) {
  for (int lump = 1; lump <= 6; ++lump) {
    const std::string name = run.At("~progs" + std::to_string(lump) + ".tmp");
    if (!std::filesystem::is_symlink(name)) return name + " is no longer the link";
  }
  for (const auto& entry : std::filesystem::directory_iterator(run.Root())) {
    if (entry.path().filename().string().starts_with(".~progs")) return "a work file is left";
  }
  if (!PathExists(run.Work() + "/progs.dat")) return "no progs.dat";
  return "";
}

std::string ExitBatchIsAFileOfItsOwn(RunFixture& run) {
  if (std::filesystem::is_symlink(run.At("BLDOSRT~.BAT"))) return "BLDOSRT~.BAT is still a link";
  return run.ExitBatch() == "BL.BAT /q\r\n" ? "" : "BLDOSRT~.BAT holds " + run.ExitBatch();
}

std::string BlBatRewrittenAndBackupGone(RunFixture& run) {
  if (ReadText(run.At("BL.BAT")).find("set QUAKE=" + run.Quake() + "\r\n") == std::string::npos) {
    return "BL.BAT not rewritten: " + ReadText(run.At("BL.BAT"));
  }
  return std::filesystem::exists(std::filesystem::symlink_status(run.At("BL.BAK"))) ? "BL.BAK is left" : "";
}

const LinkCase kLinkCases[] = {
    {"CompilersWorkFiles",
     {"~progs1.tmp", "~progs2.tmp", "~progs3.tmp", "~progs4.tmp", "~progs5.tmp", "~progs6.tmp"},
     [](RunFixture& run) {
       WriteFile(run.Quake() + "/id1/pak0.pak", PakArchive({{"progs.dat", MinimalBaseProgram()}}));
       PackageBuilder().Add("patch", EntryType::kQuakeCPatch, ToBytes("float counter;")).WriteTo(run.At("castle.blx"));
     },
     "BL.BAT /q", CompiledBesideTheLinks},
    {"ExitBatch",
     {"BLDOSRT~.BAT"},
     [](RunFixture& run) { PackageBuilder().Add("readme", EntryType::kFileDef, FileDefData("Hi.\r\n", "a.txt")).WriteTo(run.At("castle.blx")); },
     "BL.BAT /q", ExitBatchIsAFileOfItsOwn},
    {"BackupOfBlBat",
     {"BL.BAK"},
     [](RunFixture& run) {
       WriteFile(run.At("BL.BAT"), "@echo off\r\nset QUAKE=" + run.At("nowhere") + "\r\n");
       PackageBuilder().Add("readme", EntryType::kFileDef, FileDefData("Hi.\r\n", "a.txt")).WriteTo(run.At("castle.blx"));
       run.Keys().PushText(run.Quake());
       run.Keys().PushKeys({kEnter});
     },
     "BL.BAT /q", BlBatRewrittenAndBackupGone},
};

class LinkedFilesTest : public ::testing::TestWithParam<LinkCase> {
 protected:
  void SetUp() override {
    if (!Host().symbolic_links) GTEST_SKIP() << kNoSymbolicLinks;
  }
  // The file of that name in the current directory (the installation's own, if any) becomes a link.
  void LinkToVictim(const std::string& name, const std::string& victim) {
    std::filesystem::remove(run_.At(name));
    ASSERT_TRUE(MakeSymbolicLink(victim, run_.At(name))) << name;
  }

  RunFixture run_;
};

TEST_P(LinkedFilesTest, ARunNeverWritesThroughALinkInThePlayersFolder) {
  const LinkCase& link_case = GetParam();
  MakeDirs(run_.At("keep"));
  const std::string victim = run_.At("keep/notes.txt");
  WriteFile(victim, kVictimText);
  for (const std::string& link : link_case.links) LinkToVictim(link, victim);
  link_case.prepare(run_);
  run_.Keys().PushKeys({kEnter, kEnter});

  EXPECT_EQ(run_.Run({"castle"}), 0) << run_.LogText();
  EXPECT_EQ(ReadText(victim), kVictimText);
  EXPECT_EQ(link_case.check(run_), "");
  if (!std::filesystem::is_symlink(run_.At("BLDOSRT~.BAT"))) {
    EXPECT_EQ(run_.ExitLine(), link_case.exit_line);
  }
}

// A link that points at no file yet: nothing is created through it either.
TEST_P(LinkedFilesTest, ALinkToAMissingFileCreatesNothingThroughIt) {
  const LinkCase& link_case = GetParam();
  const std::string victim = run_.At("keep/not-yet.txt");
  MakeDirs(run_.At("keep"));
  for (const std::string& link : link_case.links) LinkToVictim(link, victim);
  link_case.prepare(run_);
  run_.Keys().PushKeys({kEnter, kEnter});

  EXPECT_EQ(run_.Run({"castle"}), 0) << run_.LogText();
  EXPECT_FALSE(PathExists(victim));
  EXPECT_EQ(link_case.check(run_), "");
}

INSTANTIATE_TEST_SUITE_P(PlayersFolder, LinkedFilesTest, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bldosrt::test
