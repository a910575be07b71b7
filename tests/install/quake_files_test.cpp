/*
 * Checks the lookup of a game file below a Quake directory: the archives in id1 come first, in a
 * fixed order, then a plain file, and a name found in neither ends the run. Each possible source
 * gets its own contents, so the bytes that Found reads tell which source won and also that the
 * stream stands at the start of the data.
 */
#include "install/quake_files.h"

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"
#include "support/host_system.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using test::Bytes;
using test::PakArchive;
using test::ToBytes;
using test::WriteFile;

class QuakeFilesTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of their declaration, so terminal_ must stay before crt_
  // and crt_ before console_, as each is built from the one before it.
  QuakeFilesTest() : crt_(terminal_), console_(crt_) { InitScreen(console_); }

  // What the stream found for `name` holds from its position on, `size` bytes of it.
  std::string Found(const std::string& quake, const std::string& name, std::size_t size) {
    auto stream = FindQuakeFile(console_, quake, name);
    // No null check is needed: a name found nowhere makes the lookup throw, as
    // AFileFoundNowhereIsFatal expects.
    return stream->ReadString(size);
  }

  test::TempDir dir_;
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
};

TEST_F(QuakeFilesTest, FindsFilesInArchivesLaidOutAsOnLinuxOrOnDos) {
  test::MakeDirs(dir_ / "linux/id1");
  test::MakeDirs(dir_ / "dos/ID1");
  const Bytes pak = PakArchive({{"maps/e1m1.bsp", ToBytes("bsp-e1m1")}, {"progs.dat", ToBytes("progs-in-pak")}});
  WriteFile(dir_ / "linux/id1/pak0.pak", pak);
  WriteFile(dir_ / "dos/ID1/PAK0.PAK", pak);
  for (const std::string& quake : {dir_ / "linux", dir_ / "dos"}) {
    // The requested case differs from the case stored in the archive, so entry names must match
    // without regard to case, just as id1 and pak0.pak must.
    EXPECT_EQ(Found(quake, "PROGS.DAT", 12), "progs-in-pak") << quake;
    EXPECT_EQ(Found(quake, "maps/E1M1.bsp", 8), "bsp-e1m1") << quake;
  }
}

TEST_F(QuakeFilesTest, TheFirstArchiveWinsAndAnArchiveWinsOverAPlainFile) {
  test::MakeDirs(dir_ / "q/id1");
  // Made in reverse, so that a listing in creation order or its reverse would not pass by chance.
  WriteFile(dir_ / "q/id1/pak1.pak", PakArchive({{"progs.dat", ToBytes("one!")}}));
  // The name occurs twice in this archive; the first entry, "zero", has to win over "twice".
  WriteFile(dir_ / "q/id1/pak0.pak", PakArchive({{"progs.dat", ToBytes("zero")}, {"progs.dat", ToBytes("twice")}}));
  WriteFile(dir_ / "q/id1/progs.dat", "file");
  // A well-formed archive under another extension must not be searched.
  WriteFile(dir_ / "q/id1/notes.txt", PakArchive({{"progs.dat", ToBytes("note")}}));
  EXPECT_EQ(Found(dir_ / "q", "progs.dat", 4), "zero");
}

// Numbered archives by their number, whatever the listing order and letter case, then the
// others by name; the same archives created in several orders list alike.
TEST_F(QuakeFilesTest, ArchivesAreTakenInTheOrderOfTheirNumbersThenByName) {
  // Pak10 follows pak2 because the numbers are compared; as text, "10" would sort before "2".
  const std::vector<std::string> expected = {"PAK0.PAK", "pak1.pak", "pak2.pak", "Pak10.pak", "addon.pak", "zz.PAK"};
  const std::vector<std::vector<std::string>> creation_orders = {
      {"zz.PAK", "Pak10.pak", "pak2.pak", "addon.pak", "pak1.pak", "PAK0.PAK"},
      {"pak1.pak", "addon.pak", "PAK0.PAK", "zz.PAK", "pak2.pak", "Pak10.pak"},
      expected,
  };
  int round = 0;
  for (const std::vector<std::string>& order : creation_orders) {
    // Each round gets a fresh directory, so files of an earlier creation order cannot influence
    // the listing.
    const std::string quake = dir_ / ("q" + std::to_string(++round));
    test::MakeDirs(quake + "/id1");
    for (const std::string& name : order) WriteFile(quake + "/id1/" + name, PakArchive({{"progs.dat", ToBytes(name)}}));
    std::vector<std::string> archives;
    for (const std::string& archive : QuakeArchives(quake)) {
      archives.push_back(archive.substr(archive.find_last_of("/\\") + 1));
    }
    EXPECT_EQ(archives, expected) << quake;
    // Every archive holds its own name as the contents of progs.dat, so these eight bytes name the
    // archive that was read.
    EXPECT_EQ(Found(quake, "progs.dat", 8), "PAK0.PAK") << quake;
  }
}

TEST_F(QuakeFilesTest, APlainFileIsTheLastResort) {
  test::MakeDirs(dir_ / "q/id1/maps");
  // Neither archive may end the search: this one has no valid contents and is passed over without
  // an error, the next is valid but lacks the name.
  WriteFile(dir_ / "q/id1/pak0.pak", "not an archive at all");
  WriteFile(dir_ / "q/id1/pak1.pak", PakArchive({{"maps/e1m2.bsp", ToBytes("other")}}));
  WriteFile(dir_ / "q/id1/maps/e1m1.bsp", "plain bsp");
  EXPECT_EQ(Found(dir_ / "q", "maps/e1m1.bsp", 9), "plain bsp");
}

TEST_F(QuakeFilesTest, AnArchiveNameThatIsNoRegularFileIsNeverOpened) {
  if (!test::Host().fifos) GTEST_SKIP() << test::kNoFifos;
  test::MakeDirs(dir_ / "q/id1");
  WriteFile(dir_ / "q/id1/progs.dat", "plain!");
  std::string found;
  // Opening a FIFO for reading can block until a writer comes, so a lookup that tried it could
  // hang.
  EXPECT_FALSE(test::FifoOpenedDuring(dir_ / "q/id1/pak0.pak", [&] { found = Found(dir_ / "q", "progs.dat", 6); }));
  EXPECT_EQ(found, "plain!");
}

// A listed archive name is opened as the host lists it: a "\" in it is no separator.
TEST_F(QuakeFilesTest, AListedArchiveIsOpenedByItsOwnName) {
  if (!test::Host().backslash_in_names) GTEST_SKIP() << test::kNoBackslashInNames;
  test::MakeDirs(dir_ / "q/id1/sub");
  WriteFile(dir_ / "q/id1/sub\\x.pak", PakArchive({{"progs.dat", ToBytes("listed")}}));
  WriteFile(dir_ / "q/id1/sub/x.pak", PakArchive({{"progs.dat", ToBytes("mapped")}}));
  EXPECT_EQ(Found(dir_ / "q", "progs.dat", 6), "listed");
}

TEST_F(QuakeFilesTest, AFileFoundNowhereIsFatal) {
  test::MakeDirs(dir_ / "q/id1");
  // The Esc key is queued before the call, so it is already there if the fatal error waits for
  // input.
  terminal_.PushKeys({27});
  EXPECT_THROW(FindQuakeFile(console_, dir_ / "q", "progs.dat"), EndRunRequest);
  EXPECT_EQ(console_.log.lines.back().substr(1), "Quake file not found : progs.dat");
}

TEST_F(QuakeFilesTest, AStreamInsideAnArchiveStandsAtTheFilesData) {
  test::MakeDirs(dir_ / "q/id1");
  WriteFile(dir_ / "q/id1/pak0.pak", PakArchive({{"a", ToBytes("AAAA")}, {"b", ToBytes("BBBB")}}));
  auto stream = FindInPak(dir_ / "q/id1/pak0.pak", "b");
  ASSERT_NE(stream, nullptr);
  // The 12-byte PAK header and the four bytes of "a" come first: 12 + 4 = 16.
  EXPECT_EQ(stream->Position(), 16);
  // Unlike FindQuakeFile, a search of one archive reports a missing entry or a missing archive as
  // null, so that a caller can go on to the next source.
  EXPECT_EQ(FindInPak(dir_ / "q/id1/pak0.pak", "c"), nullptr);
  EXPECT_EQ(FindInPak(dir_ / "q/id1/missing.pak", "a"), nullptr);
}

}  // namespace
}  // namespace bldosrt
