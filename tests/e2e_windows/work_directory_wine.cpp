// The working directory that bldosrt.exe clears under wine, where drive Z: shows the host's own
// names: a name that holds "\" is one entry there, and Windows would read it as a path.
#include <gtest/gtest.h>

#include "e2e_windows/wine_fixture.h"
#include "support/package_builder.h"

namespace bldosrt::test {
namespace {

struct LeftEntryCase {
  const char* name;
  std::vector<std::string> made;  // files below the Quake folder, "\" a character of the name
  std::vector<std::string> kept;  // the files of the Quake folder that stay
};
void PrintTo(const LeftEntryCase& c, std::ostream* out) { *out << c.name; }

class WorkingDirectoryEntry : public WineEndToEnd, public ::testing::WithParamInterface<LeftEntryCase> {
 protected:
  void SetUp() override {
    WineEndToEnd::SetUp();
    ASSERT_TRUE(MakeWindowsSample(sample_));
    // A package without a description, so that the log stays in view.
    PackageBuilder()
        .Add("readme", EntryType::kFileDef, FileDefData("Welcome.\r\n", "readme.txt"))
        .WriteTo(sample_ + "/plain.blx");
  }
  TempDir dir_;
  std::string sample_ = dir_ / "sample";
};

// The entry stays, with what it holds, and so does what its name would name; the log says so, and
// the run goes on.
TEST_P(WorkingDirectoryEntry, WhoseNameHoldsABackslashIsLeftAndTheLogSaysSo) {
  const LeftEntryCase& c = GetParam();
  const std::string quake = sample_ + "/quake";
  for (const std::string& kept : c.kept) {
    MakeDirs(std::filesystem::path(quake + "/" + kept).parent_path().string());
    WriteFile(quake + "/" + kept, "the player's own");
  }
  for (const std::string& made : c.made) {
    MakeDirs(std::filesystem::path(quake + "/" + made).parent_path().string());
    WriteFile(quake + "/" + made, "left by another program");
  }
  StartWine(WindowsBuild() + "/bldosrt.exe", {"plain"}, 80, 25, sample_);
  ASSERT_TRUE(Tmux().WaitForText("Everything went O.K.")) << Tmux().CaptureText();
  const std::string shown = Tmux().CaptureText();
  EXPECT_NE(shown.find("Not deleted, no name of this system : "), std::string::npos) << shown;
  for (const std::string& kept : c.kept) EXPECT_EQ(ReadText(quake + "/" + kept), "the player's own") << kept;
  for (const std::string& made : c.made) EXPECT_TRUE(PathExists(quake + "/" + made)) << made;
  // The packages were unpacked beside the entry.
  EXPECT_EQ(ReadText(quake + "/BrlkExec/readme.txt"), "Welcome.\r\n");
  Tmux().SendKeys({"Escape"});
  ASSERT_TRUE(Program().WaitForExit()) << Tmux().CaptureText();
  EXPECT_EQ(Program().ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    WineSample, WorkingDirectoryEntry,
    ::testing::Values(LeftEntryCase{"FileBesideTheWorkingDirectory", {"BrlkExec/..\\victim.txt"}, {"victim.txt"}},
                      LeftEntryCase{"DirectoryBesideTheWorkingDirectory",
                                    {"BrlkExec/..\\sandbox/keep.txt", "BrlkExec/..\\sandbox/inner/file"},
                                    {"sandbox/keep.txt", "sandbox/inner/file"}},
                      LeftEntryCase{"DeeperUp", {"BrlkExec/maps/..\\..\\victim.txt"}, {"victim.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bldosrt::test
