#include "platform/dos_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/directory_index.h"
#include "platform/host_text.h"

#include "platform/streams.h"
#include "support/host_system.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using test::ListTree;
using test::MakeDirs;
using test::PathExists;
using test::ReadText;
using test::WriteFile;

// A small tree of names in mixed case, as Quake installations on Linux hold them.
class DosFilesTest : public ::testing::Test {
 protected:
  DosFilesTest() {
    MakeDirs(dir_ / "id1/maps");
    MakeDirs(dir_ / "Tools");
    WriteFile(dir_ / "id1/pak0.pak", "pak");
    WriteFile(dir_ / "id1/maps/E1M1.bsp", "bsp");
    WriteFile(dir_ / "bl.bat", "batch");
  }
  std::string Root() const { return dir_.Path(); }

  // "Ästhetik.txt" created through the streams, and "quaké/QUAKE" as the host names them.
  void MakeNamesBeyondAscii() {
    WriteStream output;
    ASSERT_TRUE(output.Create(Root() + "\\\x8Esthetik.txt"));
    ASSERT_TRUE(output.Close());
    EXPECT_TRUE(PathExists(dir_ / "Ästhetik.txt"));
    MakeDirs(dir_ / "quaké");
    WriteFile(dir_ / "quaké/QUAKE", "");
  }

  test::TempDir dir_;
};

TEST_F(DosFilesTest, HostPathResolvesEachComponentIgnoringLetterCase) {
  if (!test::Host().letter_case_kept) GTEST_SKIP() << test::kLetterCaseIgnored;
  struct Case {
    std::string dos_name;
    std::string host_path;  // relative to the tree
  } cases[] = {
      {"\\ID1\\PAK0.PAK", "/id1/pak0.pak"},
      {"/id1/PAK0.pak", "/id1/pak0.pak"},
      {"\\Id1/Maps\\e1m1.BSP", "/id1/maps/E1M1.bsp"},
      {"\\TOOLS\\qbsp", "/Tools/qbsp"},         // a new name keeps the case it was given
      {"\\NEW\\Dir\\X.TXT", "/NEW/Dir/X.TXT"},  // below a missing directory nothing resolves
      {"\\id1\\MAPS\\", "/id1/maps/"},          // a trailing separator names the directory
      {"\\id1\\\\PAK0.PAK", "/id1/pak0.pak"},   // an empty component is dropped
      {"\\id1\\..\\BL.BAT", "/id1/../bl.bat"},
  };
  for (const Case& c : cases) EXPECT_EQ(HostPath(Root() + c.dos_name), Root() + c.host_path) << c.dos_name;
}

TEST_F(DosFilesTest, NamesWithoutADirectoryAreTakenFromTheCurrentDirectory) {
  if (!test::Host().letter_case_kept) GTEST_SKIP() << test::kLetterCaseIgnored;
  test::ScopedChdir chdir(Root());
  EXPECT_EQ(HostPath("BL.BAT"), "bl.bat");
  EXPECT_EQ(HostPath("ID1\\PAK0.PAK"), "id1/pak0.pak");
  EXPECT_EQ(HostPath("BLDOSRT~.BAT"), "BLDOSRT~.BAT");
  EXPECT_EQ(HostPath("C:\\QUAKE"), "C:/QUAKE");  // a drive prefix stays text
  EXPECT_EQ(HostPath(""), "");
}

TEST_F(DosFilesTest, AnExactMatchWinsOverOneIgnoringCase) {
  if (!test::Host().letter_case_kept) GTEST_SKIP() << test::kLetterCaseIgnored;
  WriteFile(dir_ / "id1/PAK0.PAK", "upper");
  EXPECT_EQ(HostPath(Root() + "\\ID1\\PAK0.PAK"), Root() + "/id1/PAK0.PAK");
  EXPECT_EQ(HostPath(Root() + "\\ID1\\pak0.pak"), Root() + "/id1/pak0.pak");
  const std::string other = HostPath(Root() + "\\id1\\Pak0.Pak");
  EXPECT_TRUE(other == Root() + "/id1/pak0.pak" || other == Root() + "/id1/PAK0.PAK") << other;
}

TEST_F(DosFilesTest, CreatingANameThatExistsInAnotherCaseReusesTheEntry) {
  WriteStream output;
  ASSERT_TRUE(output.Create(Root() + "\\BL.BAT"));
  output.WriteLine("new");
  ASSERT_TRUE(output.Close());
  EXPECT_EQ(ReadText(dir_ / "bl.bat"), "new\r\n");
  EXPECT_FALSE(MakeDirectory(Root() + "\\ID1\\MAPS"));
  EXPECT_EQ(errno, EEXIST);
  ASSERT_TRUE(MakeDirectory(Root() + "\\ID1\\Gfx"));
  EXPECT_EQ(ListTree(Root()), "Tools/\nbl.bat\nid1/\nid1/Gfx/\nid1/maps/\nid1/maps/E1M1.bsp\nid1/pak0.pak\n");
}

TEST_F(DosFilesTest, ExistenceDeletionRenamingAndDirectoriesIgnoreLetterCase) {
  const std::string root = Root();
  EXPECT_TRUE(EntryExists(root + "\\ID1\\MAPS\\e1m1.bsp"));
  EXPECT_TRUE(IsDirectory(root + "/ID1/Maps"));
  EXPECT_FALSE(IsDirectory(root + "/ID1/PAK0.PAK"));
  EXPECT_FALSE(EntryExists(root + "\\id1\\pak1.pak"));

  ASSERT_TRUE(RenameFile(root + "\\BL.BAT", root + "\\BL.BAK"));
  EXPECT_FALSE(PathExists(dir_ / "bl.bat"));
  EXPECT_EQ(ReadText(dir_ / "BL.BAK"), "batch");
  // Renaming onto an existing name, in whatever case, is refused and loses nothing.
  WriteFile(dir_ / "other", "other");
  EXPECT_FALSE(RenameFile(root + "\\OTHER", root + "\\bl.bak"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadText(dir_ / "BL.BAK"), "batch");

  EXPECT_TRUE(DeleteFile(root + "\\bl.BAK"));
  EXPECT_FALSE(PathExists(dir_ / "BL.BAK"));
  EXPECT_FALSE(DeleteFile(root + "\\ID1\\MAPS"));       // a directory is no file
  EXPECT_FALSE(RemoveDirectory(root + "\\ID1\\MAPS"));  // not empty
  ASSERT_TRUE(DeleteFile(root + "\\ID1\\MAPS\\E1M1.BSP"));
  EXPECT_TRUE(RemoveDirectory(root + "\\ID1\\MAPS"));
  EXPECT_FALSE(PathExists(dir_ / "id1/maps"));
}

TEST_F(DosFilesTest, ALinkIsAnEntryOfItsOwnAndIsNeverFollowedWhenDeleted) {
  if (!test::Host().symbolic_links) GTEST_SKIP() << test::kNoSymbolicLinks;
  ASSERT_TRUE(test::MakeSymbolicLink(dir_ / "id1", dir_ / "Linked"));
  ASSERT_TRUE(test::MakeSymbolicLink(dir_ / "missing", dir_ / "dangling"));
  EXPECT_TRUE(EntryExists(Root() + "\\DANGLING"));
  EXPECT_FALSE(IsDirectory(Root() + "\\LINKED"));
  EXPECT_TRUE(DeleteFile(Root() + "\\LINKED"));
  EXPECT_TRUE(PathExists(dir_ / "id1/pak0.pak"));
  EXPECT_FALSE(PathExists(dir_ / "Linked"));
}

// A directory kept as host bytes (platform/host_text.h) is found, created in and listed below as
// any other, its own components in any letter case of A-Z too.
TEST_F(DosFilesTest, ADirectoryKeptAsHostBytesWorksAsAnyOther) {
  if (!test::Host().letter_case_kept) GTEST_SKIP() << test::kLetterCaseIgnored;
  MakeDirs(dir_ / "paweł/quake");
  EXPECT_FALSE(EntryExists(HostDirectoryAsDos(dir_ / "PAWEŁ/QUAKE"))) << "Ł is no letter of A-Z";
  const std::string lower_case_quake = HostDirectoryAsDos(dir_ / "Paweł/QUAKE");
  EXPECT_EQ(HostPath(lower_case_quake), dir_ / "paweł/quake");
  EXPECT_TRUE(MakeDirectory(lower_case_quake + "\\BrlkExec"));
  WriteStream file;
  ASSERT_TRUE(file.Create(lower_case_quake + "\\brlkexec\\castle.map"));
  ASSERT_TRUE(file.Close());
  EXPECT_TRUE(PathExists(dir_ / "paweł/quake/BrlkExec/castle.map"));
  const std::vector<DirectoryEntry> listed = ListDirectory(lower_case_quake + "\\BRLKEXEC", "*.MAP");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].host_path, dir_ / "paweł/quake/BrlkExec/castle.map");
  RemoveDirectoryTree(lower_case_quake + "\\BrlkExec\\");
  EXPECT_FALSE(PathExists(dir_ / "paweł/quake/BrlkExec"));
}

TEST(MatchesPattern, StarAndQuestionMarkIgnoringLetterCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"pak0.pak", "*.PAK", true},
      {"PAK0.PAK", "pak?.pak", true},
      {"pak10.pak", "pak?.pak", false},
      {"readme", "*.*", true},
      {".", "*.*", true},
      {"a.b.pak", "*.pak", true},
      {"pak", "*.pak", false},
      {"x.pa", "*.pak", false},
      {"x.pakk", "*.pak", false},
      {"abc", "a*c", true},
      {"abxbc", "a*bc", true},
      {"abcd", "a*c", false},
      {"", "*", true},
      {"", "?", false},
      {"x", "", false},
      {"", "", true},
      {"AbC", "aBc", true},
      {"abc", "***", true},
      {"*abcx", "*x", true},
      {"a*c", "a*c", true},
      {"a?c", "a?c", true},
      {"e1m1.bsp", "E?M?.BSP", true},
      {"e1m10.bsp", "E?M?.BSP", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " against " << c.pattern;
  }
}

// Every new name is looked up ignoring case before it is made; that must not read the directory
// once per name, or a run of creates grows with the square of the directory's size.
TEST_F(DosFilesTest, CreatingManyNamesInOneDirectoryReadsItOnce) {
  if (!test::Host().letter_case_kept) GTEST_SKIP() << test::kLetterCaseIgnored;
  MakeDirs(dir_ / "many");
  const std::uint64_t before = DirectoryReadsForLookups();
  for (int i = 1; i <= 3000; ++i) {
    WriteStream output;
    ASSERT_TRUE(output.Create(Root() + "\\MANY\\tex" + std::to_string(i) + ".tmp"));
    ASSERT_TRUE(output.Close());
  }
  // One reading of the tree's top to find "many", one of "many" itself.
  EXPECT_EQ(DirectoryReadsForLookups() - before, 2u);
  EXPECT_TRUE(PathExists(dir_ / "many/tex3000.tmp"));
  // The run's own creates are known without a reading: the next one in another case reuses one.
  WriteStream again;
  ASSERT_TRUE(again.Create(Root() + "\\MANY\\TEX17.TMP"));
  ASSERT_TRUE(again.Close());
  EXPECT_FALSE(PathExists(dir_ / "many/TEX17.TMP"));
  EXPECT_EQ(DirectoryReadsForLookups() - before, 2u);
}

// A kept listing of thousands of names follows removals and new names as it grows, without
// reading the directory again, and answers each name ignoring case.
TEST_F(DosFilesTest, AKeptListingOfThousandsOfNamesFollowsRemovals) {
  if (!test::Host().letter_case_kept) GTEST_SKIP() << test::kLetterCaseIgnored;
  MakeDirs(dir_ / "many");
  for (int i = 1; i <= 2000; ++i) {
    WriteStream output;
    ASSERT_TRUE(output.Create(Root() + "\\MANY\\tex" + std::to_string(i) + ".tmp"));
    ASSERT_TRUE(output.Close());
  }
  const std::uint64_t before = DirectoryReadsForLookups();
  for (int i = 1; i <= 2000; i += 2) ASSERT_TRUE(DeleteFile(Root() + "\\many\\TEX" + std::to_string(i) + ".TMP"));
  for (int i = 2001; i <= 2500; ++i) WriteFile(dir_ / ("many/Tex" + std::to_string(i) + ".tmp"), "");
  for (const int i : {1, 2, 999, 1000, 1999, 2000, 2001, 2500, 2501}) {
    const std::string dos = Root() + "\\MANY\\TEX" + std::to_string(i) + ".TMP";
    const std::string listed = i > 2000 ? "Tex" : "tex";
    const bool exists = i <= 2500 && (i > 2000 || i % 2 == 0);
    EXPECT_EQ(HostPath(dos), Root() + "/many/" + (exists ? listed + std::to_string(i) + ".tmp"
                                                          : "TEX" + std::to_string(i) + ".TMP"))
        << i;
  }
  EXPECT_EQ(DirectoryReadsForLookups() - before, 0u);
}

TEST_F(DosFilesTest, LookupsSeeWhatOthersChangeAfterADirectoryWasRead) {
  if (!test::Host().letter_case_kept) GTEST_SKIP() << test::kLetterCaseIgnored;
  EXPECT_EQ(HostPath(Root() + "\\NEW.TXT"), Root() + "/NEW.TXT");
  WriteFile(dir_ / "new.txt", "made by someone else");
  EXPECT_EQ(HostPath(Root() + "\\NEW.TXT"), Root() + "/new.txt");
  ASSERT_EQ(std::rename((dir_ / "new.txt").c_str(), (dir_ / "New.Txt").c_str()), 0);
  EXPECT_EQ(HostPath(Root() + "\\NEW.TXT"), Root() + "/New.Txt");
  ASSERT_EQ(std::remove((dir_ / "New.Txt").c_str()), 0);
  EXPECT_EQ(HostPath(Root() + "\\NEW.TXT"), Root() + "/NEW.TXT");
  // A directory removed and made again under its name is a new one, read afresh.
  EXPECT_EQ(HostPath(Root() + "\\TOOLS\\QBSP"), Root() + "/Tools/QBSP");
  std::filesystem::remove_all(dir_ / "Tools");
  MakeDirs(dir_ / "Tools");
  WriteFile(dir_ / "Tools/qbsp", "");
  EXPECT_EQ(HostPath(Root() + "\\TOOLS\\QBSP"), Root() + "/Tools/qbsp");
}

// Code page 437 inside, UTF-8 on the host: a name goes out converted and comes back from a
// listing converted; a host name without a code page 437 form is listed as itself.
TEST_F(DosFilesTest, NamesBeyondAsciiAreUtf8OnTheHost) {
  if (!test::Host().letter_case_kept) GTEST_SKIP() << test::kLetterCaseIgnored;
  ASSERT_NO_FATAL_FAILURE(MakeNamesBeyondAscii());
  // The case of A-Z is ignored, an accented letter is no letter of A-Z.
  EXPECT_EQ(HostPath(Root() + "\\QUAK\x82\\quake"), Root() + "/quaké/QUAKE");
  EXPECT_FALSE(EntryExists(Root() + "\\QUAK\x90"));
  WriteFile(dir_ / "日本.txt", "");
  WriteFile(dir_ / "\xff.txt", "");
  std::vector<std::pair<std::string, std::string>> listed;
  for (const DirectoryEntry& entry : ListDirectory(Root(), "*.TXT")) listed.emplace_back(entry.name, entry.host_path);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{
                        {"\x8Esthetik.txt", Root() + "/Ästhetik.txt"},
                        {"日本.txt", Root() + "/日本.txt"},
                        {"\xff.txt", Root() + "/\xff.txt"},
                    }));
}

TEST_F(DosFilesTest, ListDirectoryGivesTheMatchingEntriesInTheHostOrderWithTheirKinds) {
  WriteFile(dir_ / "id1/PAK1.PAK", "pak");
  WriteFile(dir_ / "id1/.hidden.pak", "pak");
  WriteFile(dir_ / "id1/config.cfg", "cfg");
  // Where no link can be made, the listing holds one entry fewer.
  const bool link = test::Host().symbolic_links;
  if (link) {
    ASSERT_TRUE(test::MakeSymbolicLink("pak0.pak", dir_ / "id1/link.pak"));
  }
  MakeDirs(dir_ / "id1/dir.pak");

  std::vector<std::string> host_order;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "id1")) {
    const std::string name = entry.path().filename().string();
    if (MatchesPattern(name, "*.pak")) host_order.push_back(name);
  }

  const std::vector<DirectoryEntry> entries = ListDirectory(Root() + "\\ID1", "*.PAK");
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : entries) names.push_back(entry.name);
  EXPECT_EQ(names, host_order);
  ASSERT_EQ(entries.size(), link ? 5u : 4u);
  for (const DirectoryEntry& entry : entries) {
    const EntryKind kind = entry.name == "link.pak"  ? EntryKind::kLink
                           : entry.name == "dir.pak" ? EntryKind::kDirectory
                                                     : EntryKind::kFile;
    EXPECT_EQ(entry.kind, kind) << entry.name;
    EXPECT_EQ(entry.hidden, entry.name == ".hidden.pak") << entry.name;
  }

  const std::vector<DirectoryEntry> all = ListDirectory(Root() + "/id1", "*.*");
  EXPECT_EQ(all.size(), link ? 9u : 8u);  // ".", "..", the maps directory, config.cfg and the five above
  const auto dot =
      std::find_if(all.begin(), all.end(), [](const DirectoryEntry& e) { return e.name == ".."; });
  ASSERT_NE(dot, all.end());
  EXPECT_EQ(dot->kind, EntryKind::kDirectory);
  EXPECT_FALSE(dot->hidden);
  EXPECT_TRUE(ListDirectory(Root() + "\\NOWHERE", "*.*").empty());
}

// Where the file system ignores letter case itself it is left to do so: no directory is read for
// a lookup, and a name created in another case reuses the entry.
TEST_F(DosFilesTest, WhereTheFileSystemIgnoresLetterCaseNoListingIsRead) {
  if (test::Host().letter_case_kept) GTEST_SKIP() << "this system's file system keeps letter case";
  MakeDirs(dir_ / "many");
  WriteFile(dir_ / "many/tex17.tmp", "old");
  const std::uint64_t before = DirectoryReadsForLookups();
  for (int i = 1; i <= 300; ++i) {
    WriteStream output;
    ASSERT_TRUE(output.Create(Root() + "\\MANY\\TEX" + std::to_string(i) + ".TMP"));
    ASSERT_TRUE(output.Close());
  }
  EXPECT_EQ(DirectoryReadsForLookups(), before);
  std::size_t entries = 0;
  for (const DirectoryEntry& entry : ListDirectory(Root() + "\\many", "TEX17.*")) {
    EXPECT_EQ(entry.name, "tex17.tmp");
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(ReadText(dir_ / "many/tex17.tmp"), "");
}

// A name goes to the system in Unicode and comes back from a listing in code page 437, whichever
// form the system keeps names in.
TEST_F(DosFilesTest, NamesBeyondAsciiReachTheSystemAsUnicode) {
  ASSERT_NO_FATAL_FAILURE(MakeNamesBeyondAscii());
  EXPECT_TRUE(EntryExists(Root() + "\\quak\x82\\QUAKE"));
  WriteFile(dir_ / "日本.txt", "");
  std::vector<std::string> listed;
  for (const DirectoryEntry& entry : ListDirectory(Root(), "*.TXT")) listed.push_back(entry.name);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"\x8Esthetik.txt", "日本.txt"}));
}

}  // namespace
}  // namespace bldosrt
