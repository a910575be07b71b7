// A package is known by the file that its name opens: however a command line or a link spells it,
// it is extracted once in a run, and a map of one name is rebuilt once.
#include "package_file/package_identity.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/host_system.h"
#include "support/package_builder.h"
#include "support/run_fixture.h"

namespace bldosrt {
namespace {

using test::FileLinkData;
using test::MapHead;
using test::PackageBuilder;

// How often a text stands in the log.
int CountInLog(const std::string& log, const std::string& text) {
  int count = 0;
  // The search resumes one character after the last match, so overlapping matches count too: "aa"
  // stands twice in "aaa". When nothing is found, the first find already gives npos and the count
  // stays 0.
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
  return count;
}

// castle.blx: the map castle, then a link to itself under each of `spellings`.
void WriteSelfLinkingCastle(const test::RunFixture& run, const std::vector<std::string>& spellings) {
  PackageBuilder builder;
  builder.Add("castle", EntryType::kMap, MapHead("castle"));
  // Every link entry has the same entry name, "self". Only the spelling in its data differs, so
  // nothing but the file it opens can show that it means this package.
  for (const std::string& spelling : spellings) builder.Add("self", EntryType::kFileLink, FileLinkData(spelling));
  builder.WriteTo(run.At("castle.blx"));
}

// "./castle", ".//castle", ".///castle", ...: `count` spellings of the one file.
std::vector<std::string> SlashSpellings(int count, const std::string& name = "castle") {
  std::vector<std::string> spellings;
  // Starting at 1 keeps at least one slash after the dot: i = 1 gives "./castle", i = 3 gives
  // ".///castle". With 0 slashes it would be ".castle", another file.
  for (int i = 1; i <= count; ++i) spellings.push_back("." + std::string(static_cast<std::size_t>(i), '/') + name);
  return spellings;
}

// The last component of the run's directory, with which a link can go up by ".." and come back in:
// "/tmp/run1" gives "run1". For a path without a slash, npos + 1 wraps to 0 and the whole path is
// returned.
std::string RootLeaf(const test::RunFixture& run) {
  const std::string root = run.Root();
  return root.substr(root.find_last_of('/') + 1);
}

// One row of the table below: `write` puts the packages in the run's directory, then `arguments`
// gives the command line. Both get the fixture, because a spelling may depend on where the run
// stands.
struct Case {
  const char* name;
  std::function<void(const test::RunFixture&)> write;
  std::function<std::vector<std::string>(const test::RunFixture&)> arguments;
  const char* exit_line;
  int map_lines;     // "Map > castle" lines in the log
  int linked_lines;  // "Processing linked" lines in the log
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The cases run in the suite Spellings/OnePackageOnce, so the plain TESTs further down can use the
// bare suite name without a clash of fixture classes.
class OnePackageOnce : public ::testing::TestWithParam<Case> {};

TEST_P(OnePackageOnce, IsExtractedOnceAndRebuildsItsMapOnce) {
  const Case& c = GetParam();
  test::RunFixture run;
  c.write(run);
  run.Keys().PushKeys({13});
  EXPECT_EQ(run.Run(c.arguments(run)), 0);
  EXPECT_EQ(run.ExitLine(), c.exit_line);
  const std::string log = run.LogText();
  // The newline closing the text keeps a longer map name that begins with castle from being
  // counted, and the space after \x10 ends the hex escape before the c, which is itself a hex
  // digit.
  EXPECT_EQ(CountInLog(log, "          Map \x10 castle\n"), c.map_lines) << log;
  EXPECT_EQ(CountInLog(log, "Processing linked "), c.linked_lines) << log;
}

const auto kCastleAlone = [](const test::RunFixture&) { return std::vector<std::string>{"castle"}; };

INSTANTIATE_TEST_SUITE_P(
    Spellings, OnePackageOnce,
    ::testing::Values(
        Case{"LinksToItselfUnder240Spellings", [](const test::RunFixture& run) { WriteSelfLinkingCastle(run, SlashSpellings(240)); },
             kCastleAlone, "BL.BAT /b castle /q +map castle", 1, 0},
        Case{"LinksToItselfThroughItsParentDirectory",
             [](const test::RunFixture& run) { WriteSelfLinkingCastle(run, {"../" + RootLeaf(run) + "/castle"}); },
             kCastleAlone, "BL.BAT /b castle /q +map castle", 1, 0},
        Case{"NamedOnTheCommandLineAsCastleAndDotSlashCastle",
             [](const test::RunFixture& run) { WriteSelfLinkingCastle(run, {}); },
             [](const test::RunFixture&) { return std::vector<std::string>{"castle", "./castle", ".//CASTLE.blx"}; },
             "BL.BAT /b castle /q +map castle", 1, 0},
        Case{"LinkedUnderTwoSpellingsFromAnother",
             [](const test::RunFixture& run) {
               WriteSelfLinkingCastle(run, {});
               // Two entry names, two spellings, one file: the first link extracts castle.blx and
               // the second adds nothing, hence 1 linked line. The map is rebuilt (/b) but not
               // launched, so the exit line has no +map.
               PackageBuilder()
                   .Add("a", EntryType::kFileLink, FileLinkData("castle"))
                   .Add("b", EntryType::kFileLink, FileLinkData("./castle"))
                   .WriteTo(run.At("keep.blx"));
             },
             [](const test::RunFixture&) { return std::vector<std::string>{"keep"}; }, "BL.BAT /b castle /q", 1, 1},
        Case{"TwoPackagesWithAMapOfOneName",
             [](const test::RunFixture& run) {
               WriteSelfLinkingCastle(run, {});
               // The two files are both extracted, which gives 2 map lines, but the names castle
               // and Castle differ only in case, so the exit line holds a single /b castle.
               PackageBuilder().Add("castle", EntryType::kMap, MapHead("Castle")).WriteTo(run.At("keep.blx"));
             },
             [](const test::RunFixture&) { return std::vector<std::string>{"castle", "keep"}; },
             "BL.BAT /b castle /q +map castle", 2, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(OnePackageOnce, ALinkToAPackageThroughASymbolicLinkIsThatPackage) {
  if (!test::Host().symbolic_links) GTEST_SKIP() << test::kNoSymbolicLinks;
  test::RunFixture run;
  WriteSelfLinkingCastle(run, {"fort"});
  // Without the symbolic link fort.blx would be a missing file and the checks below would fail for
  // another reason, so the test stops here if it cannot be made.
  ASSERT_TRUE(test::MakeSymbolicLink(run.At("castle.blx"), run.At("fort.blx")));
  run.Keys().PushKeys({13});
  EXPECT_EQ(run.Run({"castle", "fort"}), 0);
  EXPECT_EQ(run.ExitLine(), "BL.BAT /b castle /q +map castle");
  EXPECT_EQ(CountInLog(run.LogText(), "Processing linked "), 0);
}

// Each extraction of a package writes its textures anew, so a package that links itself under many
// spellings once filled the working directory with copies of its textures.
TEST(OnePackageOnce, APackageWithATextureThatLinksItselfWritesTheTextureOnce) {
  test::RunFixture run;
  PackageBuilder builder;
  builder.Add("tex", EntryType::kTextureDef, test::TextureLumpData({test::Miptex{"wall", 64, 64}}));
  for (const std::string& spelling : SlashSpellings(50, "walls")) builder.Add("self", EntryType::kFileLink, FileLinkData(spelling));
  builder.WriteTo(run.At("walls.blx"));
  run.Keys().PushKeys({13});
  EXPECT_EQ(run.Run({"walls"}), 0);
  // The package holds no map, so the exit line has neither /b nor +map.
  EXPECT_EQ(run.ExitLine(), "BL.BAT /q");
  EXPECT_EQ(CountInLog(run.LogText(), "Texture def. \x10 tex\n"), 1) << run.LogText();
  EXPECT_EQ(CountInLog(run.LogText(), "Processing linked "), 0);
}

TEST(PackageIdentity, SpellingsOfOneFileAreOneAndOtherFilesOrNoFileAreNot) {
  test::RunFixture run;
  test::WriteFile(run.At("castle.blx"), "x");
  // Both files hold the same single byte, so the identities below can differ only because the
  // files do, not their contents.
  test::WriteFile(run.At("keep.blx"), "x");
  test::MakeDirs(run.At("sub"));
  const std::string castle = PackageIdentity("castle.blx");
  EXPECT_EQ(castle.rfind("file ", 0), 0u);
  for (const std::string& spelling : std::vector<std::string>{"./castle.blx", ".//castle.blx", "CASTLE.BLX", "sub/../castle.blx",
                                     "sub\\..\\castle.blx", run.Root() + "/castle.blx"}) {
    EXPECT_EQ(PackageIdentity(spelling), castle) << spelling;
  }
  EXPECT_NE(PackageIdentity("keep.blx"), castle);
  // A name that opens no file is its own identity, in lower case. The prefix "name " keeps it
  // apart from the "file " identities of files that exist.
  EXPECT_EQ(PackageIdentity("Gone.blx"), "name gone.blx");
}

}  // namespace
}  // namespace bldosrt
