/*
 * Checks how package names are compared, lowered, refused or turned into paths below the working
 * directory. The first three tests work on plain strings alone. The WorkPath tests need a
 * temporary directory, since the call also creates directories and the tree it leaves behind
 * matters as much as its result.
 */
#include "install/names.h"

#include <gtest/gtest.h>

#include "install/work_path.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

TEST(SameText, IgnoresOnlyTheCaseOfAsciiLetters) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"", "", true},      {"Map", "MAP", true},  {"map", "map ", false},
      {"e1m1", "E1M1", true}, {"\x81", "\x9A", false},  // u-umlaut and U-umlaut differ
      {"a_b", "A_B", true}, {"[", "{", false},
  };
  // "[" (0x5B) and "{" (0x7B) differ only in the bit that separates upper from lower case letters,
  // so a comparison that merely masks that bit fails here.
  for (const Case& c : cases) EXPECT_EQ(SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(LowerCaseAscii, LowersOnlyAToZ) {
  // "@" and "[" stand right before A and right after Z in ASCII, so a range one too wide shows.
  std::string text = "CASTLE.BLX \x8E@[";
  LowerCaseAscii(text);
  EXPECT_EQ(text, "castle.blx \x8E@[");
}

TEST(InsideWorkDir, KeepsPackageNamesInsideTheWorkingDirectory) {
  struct Case {
    const char* name;
    bool inside;
  } cases[] = {
      {"maps/castle.map", true}, {"sub\\dir\\file.txt", true}, {"..x/file", true}, {"a/..b", true},
      {"castle", true},           {"\\autoexec.bat", false},   {"/etc/passwd", false},
      {"C:file", false},          {"..", false},               {"../x", false},
      {"..\\x", false},           {"a/../b", false},           {"a\\..\\b", false},
      {"a/..", false},            {"a\\..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(InsideWorkDir(c.name), c.inside) << c.name;
}

TEST(WorkPath, FormsTheFullPathAndCreatesTheDirectoriesOnTheWay) {
  test::TempDir dir;
  const std::string quake = dir / "quake";
  test::MakeDirs(quake);
  EXPECT_EQ(WorkPath(quake, "maps/castle.map"), quake + "\\BrlkExec\\maps\\castle.map");
  EXPECT_EQ(test::ListTree(quake), "BrlkExec/\nBrlkExec/maps/\n");
  // The trailing separator makes the last part a directory too, whereas castle.map above was not
  // created.
  WorkPath(quake, "temp\\");
  EXPECT_TRUE(test::PathExists(quake + "/BrlkExec/temp"));
}

TEST(WorkPath, NeverCreatesTheQuakeDirectoryItself) {
  test::TempDir dir;
  WorkPath(dir / "missing", "maps/castle.map");
  EXPECT_FALSE(test::PathExists(dir / "missing"));
}

TEST(WorkPath, ReusesADirectoryThatExistsInAnotherCase) {
  test::TempDir dir;
  test::MakeDirs(dir / "quake/brlkexec/MAPS");
  WorkPath(dir / "quake", "maps/castle.map");
  EXPECT_EQ(test::ListTree(dir / "quake"), "brlkexec/\nbrlkexec/MAPS/\n");
}

}  // namespace
}  // namespace bldosrt
