// Clearing the working directory at the start of a run: what the run wrote goes, what an engine
// wrote into its game directory stays.
#include "package/work_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/memory_terminal.h"
#include "support/host_system.h"
#include "support/log_text.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using test::WriteFile;

// A Quake directory whose working directory holds `paths` ("name/" a directory, else a file).
class WorkDirectoryTest : public ::testing::Test {
 protected:
  std::string Quake() const { return dir_ / "quake"; }
  std::string Work() const { return dir_ / "quake/BrlkExec"; }
  // Each file holds its own path as its text, and the working directory is made even for an empty
  // list. A path ending in "/" gives a bare directory, so "maps/" makes no file. Calling it again
  // adds to what is there and writes over files of the same name.
  void Fill(const std::vector<std::string>& paths) const {
    test::MakeDirs(Work());
    for (const std::string& path : paths) {
      if (path.ends_with('/')) {
        test::MakeDirs(Work() + "/" + path);
      } else {
        // The parent directories come first, up to the last slash: "screenshots/old/x.jpg" makes
        // "screenshots/old" before the file. A name without a slash needs none.
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) test::MakeDirs(Work() + "/" + path.substr(0, slash));
        WriteFile(Work() + "/" + path, path);
      }
    }
  }
  // Clears the working directory with a console of its own; the log that the clearing wrote.
  std::string Clear() const {
    // Each object is built on the one before it, and the screen is set up before the clearing gets
    // the console. The console is new for each call, so the returned log holds nothing of an
    // earlier clearing.
    MemoryTerminal terminal;
    Crt crt(terminal);
    Console console(crt);
    InitScreen(console);
    ClearWorkDirectory(console, Quake());
    return test::LogText(console);
  }
  // What is left of the Quake directory, the working directory's files under "BrlkExec/".
  std::string Left() const { return test::ListTree(Quake()); }

  // The test framework builds a new fixture for each test and each parameter, so every case starts
  // from a tree of its own.
  test::TempDir dir_;
};

// `left` is compared with the whole listing of the Quake directory, one entry to a line and
// directories with a trailing "/". An empty `left` therefore means that BrlkExec itself is gone
// too. `name` becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct ClearCase {
  const char* name;
  std::vector<std::string> before;
  std::string left;
};

// The test framework finds this by the argument's type and shows the case's name in its reports
// instead of the raw bytes of the structure.
void PrintTo(const ClearCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ClearWorkDirectoryCases : public WorkDirectoryTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearWorkDirectoryCases, KeepsWhatEnginesWroteAndRemovesTheRest) {
  Fill(GetParam().before);
  EXPECT_EQ(Clear(), "");
  EXPECT_EQ(Left(), GetParam().left);
}

// A single kept entry keeps BrlkExec as well, which is why those listings start with "BrlkExec/".
// Position and the full name both decide: "s0.sav" at the top stays while "maps/s0.sav" goes with
// its directory, and "screenshot/a.tga" goes because only "screenshots" is an engine's directory.
INSTANTIATE_TEST_SUITE_P(
    Names, ClearWorkDirectoryCases,
    ::testing::Values(
        ClearCase{"TheRunsOwnFilesGoWithTheDirectory",
                  {"maps/castle.map", "maps/castle.bsp", "gfx/Brimlock.wad", "progs.dat", "progs.bak", "BrlkExec.cfg",
                   "castle.TXT", "temp/tex1.tmp", "castle/readme.txt", ".hidden"},
                  ""},
        ClearCase{"SavesConfigDemosLogsAndScreenshotsStay",
                  {"s0.sav", "quick.sav", "config.cfg", "demo1.dem", "qconsole.log", "condump.txt", "quake00.pcx",
                   "spasm0000.tga", "spasm0001.png", "spasm0002.jpg"},
                  "BrlkExec/\nBrlkExec/condump.txt\nBrlkExec/config.cfg\nBrlkExec/demo1.dem\n"
                  "BrlkExec/qconsole.log\nBrlkExec/quake00.pcx\nBrlkExec/quick.sav\nBrlkExec/s0.sav\n"
                  "BrlkExec/spasm0000.tga\nBrlkExec/spasm0001.png\nBrlkExec/spasm0002.jpg\n"},
        ClearCase{"EngineDirectoriesStayWhole",
                  {"screenshots/dp000001.tga", "screenshots/old/x.jpg", "video/dpvideo001.avi", "autodemos/a.dem",
                   "dlcache/csprogs.dat.1.2", "data/scores.txt", "maps/castle.map"},
                  "BrlkExec/\nBrlkExec/autodemos/\nBrlkExec/autodemos/a.dem\nBrlkExec/data/\n"
                  "BrlkExec/data/scores.txt\nBrlkExec/dlcache/\nBrlkExec/dlcache/csprogs.dat.1.2\n"
                  "BrlkExec/screenshots/\nBrlkExec/screenshots/dp000001.tga\nBrlkExec/screenshots/old/\n"
                  "BrlkExec/screenshots/old/x.jpg\nBrlkExec/video/\nBrlkExec/video/dpvideo001.avi\n"},
        ClearCase{"LetterCaseIsIgnored",
                  {"S0.SAV", "Config.CFG", "SCREENSHOTS/A.TGA", "Progs.dat"},
                  "BrlkExec/\nBrlkExec/Config.CFG\nBrlkExec/S0.SAV\nBrlkExec/SCREENSHOTS/\nBrlkExec/SCREENSHOTS/A.TGA\n"},
        ClearCase{"OnlyTheTopOfTheWorkingDirectoryCounts",
                  {"maps/s0.sav", "castle/config.cfg", "gfx/screenshots/a.tga", "s0.sav"},
                  "BrlkExec/\nBrlkExec/s0.sav\n"},
        ClearCase{"NamesThatOnlyLookLikeThemGo",
                  {"config.cfg.bak", "s0.sav~", "myconfig.cfg", "screenshot/a.tga", "s0.sav"},
                  "BrlkExec/\nBrlkExec/s0.sav\n"}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

// Four fates of a file under an engine's name: untouched by the run (s0.sav) stays, written over
// by the run (config.cfg) goes, made by the run but saved over later (s1.sav) stays, made after
// the record (s2.sav) stays.
TEST_F(WorkDirectoryTest, FilesUnderEngineNamesThatTheRunWroteGoUnlessAnEngineWroteThemSince) {
  Fill({"s0.sav", "config.cfg"});
  // This listing has to be taken before the run writes anything, as it is what tells the player's
  // files from the run's when the record is made.
  const EngineFiles before = ListEngineFiles(Quake());
  // The run: a package's config.cfg over the player's, a saved game and a screenshot of its own.
  WriteFile(Work() + "/config.cfg", "the package's configuration");
  Fill({"s1.sav", "screenshots/package.tga", "maps/castle.map"});
  // The record is made after the run's last write and before the engine's first; a file written
  // later than this must not count as the run's.
  RecordRunFiles(Quake(), before);
  EXPECT_TRUE(test::PathExists(Quake() + "/BrlkExec.run"));
  // The engine: a new saved game and s1.sav saved over.
  Fill({"s2.sav", "screenshots/dp000001.tga"});
  WriteFile(Work() + "/s1.sav", "saved by the player over the package's");
  EXPECT_EQ(Clear(), "");
  // The listing starts at the Quake directory, so it also shows that the clearing removed
  // BrlkExec.run. The screenshots directory stays for dp000001.tga, though package.tga in it went.
  EXPECT_EQ(Left(),
            "BrlkExec/\nBrlkExec/s0.sav\nBrlkExec/s1.sav\nBrlkExec/s2.sav\nBrlkExec/screenshots/\n"
            "BrlkExec/screenshots/dp000001.tga\n");
  EXPECT_EQ(test::ReadText(Work() + "/s1.sav"), "saved by the player over the package's");
}

TEST_F(WorkDirectoryTest, ARunThatWroteNoEngineNamesLeavesNoRecord) {
  Fill({"s0.sav"});
  const EngineFiles before = ListEngineFiles(Quake());
  Fill({"maps/castle.map", "progs.dat"});
  RecordRunFiles(Quake(), before);
  // BrlkExec.run would appear in this listing beside the working directory. Neither castle.map
  // below maps nor progs.dat is under an engine's name, so there is nothing to record.
  EXPECT_EQ(Left(), "BrlkExec/\nBrlkExec/maps/\nBrlkExec/maps/castle.map\nBrlkExec/progs.dat\nBrlkExec/s0.sav\n");
}

// A link is never followed: one under an engine name stays as it is, any other goes as an entry,
// and what it points at stays whole.
TEST_F(WorkDirectoryTest, LinksAreKeptOrRemovedAsEntriesNeverFollowed) {
  if (!test::Host().symbolic_links) GTEST_SKIP() << test::kNoSymbolicLinks;
  test::MakeDirs(dir_ / "pictures");
  WriteFile(dir_ / "pictures/holiday.tga", "mine");
  WriteFile(dir_ / "mine.cfg", "mine");
  Fill({"maps/"});
  // Three places for a link: under the name of an engine's directory, under the name of an
  // engine's file, and inside a directory that the clearing removes.
  ASSERT_TRUE(test::MakeSymbolicLink(dir_ / "pictures", Work() + "/screenshots"));
  ASSERT_TRUE(test::MakeSymbolicLink(dir_ / "mine.cfg", Work() + "/config.cfg"));
  ASSERT_TRUE(test::MakeSymbolicLink(dir_ / "pictures", Work() + "/maps/pictures"));
  const EngineFiles before = ListEngineFiles(Quake());
  // Links are left out of the listing, and so is what lies behind them: holiday.tga is not found
  // through "screenshots".
  EXPECT_TRUE(before.empty());
  RecordRunFiles(Quake(), before);
  EXPECT_EQ(Clear(), "");
  // is_symlink looks at the link itself, so this fails if the link was replaced by a real
  // directory or file.
  EXPECT_TRUE(std::filesystem::is_symlink(test::FsPath(Work() + "/screenshots")));
  EXPECT_TRUE(std::filesystem::is_symlink(test::FsPath(Work() + "/config.cfg")));
  EXPECT_FALSE(test::PathExists(Work() + "/maps"));
  // The maps directory was removed with a link to this directory inside it; the picture is still
  // there only if the removal took the link as an entry and did not go through it.
  EXPECT_EQ(test::ListTree(dir_ / "pictures"), "holiday.tga\n");
  EXPECT_EQ(test::ReadText(dir_ / "mine.cfg"), "mine");
}

TEST(IsEngineFileName, NamesOfSavesConfigDemosLogsAndScreenshots) {
  for (const char* name : {"s0.sav", "Q.SAV", "config.cfg", "CONFIG.CFG", "demo.dem", "qconsole.log", "condump.txt",
                           "quake00.pcx", "a.tga", "b.png", "c.jpg"}) {
    EXPECT_TRUE(IsEngineFileName(name)) << name;
  }
  // An ending alone is not enough for .cfg and .txt: "config.cfg" counts but "autoexec.cfg" does
  // not, "condump.txt" counts but "castle.TXT" does not. "sav" lacks the dot, and "config.cfg2"
  // has a character too many.
  for (const char* name : {"BrlkExec.cfg", "progs.dat", "castle.TXT", "autoexec.cfg", "sav", "config.cfg2"}) {
    EXPECT_FALSE(IsEngineFileName(name)) << name;
  }
}

}  // namespace
}  // namespace bldosrt
