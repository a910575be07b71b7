/*
 * Checks how a package argument becomes file names and how a package's directory is read from
 * disk. The fixture opens packages built in a temporary directory and keeps the stream and the
 * entries, so that a test can look at them after Open. Two kinds of failure are told apart: a
 * missing or short file just returns false, while a broken one logs a message and throws
 * EndRunRequest. The command-line path completes the name first and treats a missing file as fatal
 * too.
 */
#include "package_file/package_reader.h"

#include <gtest/gtest.h>

#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"
#include "support/hostile_packages.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using test::PackageBuilder;

// Only the last path component counts: the dot in C:\A.B\castle belongs to a directory, so .blx is
// still added. The description name drops the path and everything from that component's first dot,
// so my.level.blx gives my.TXT.
TEST(CompletePackageName, AddsTheExtensionOnlyWhenTheNamePartHasNone) {
  struct Case {
    const char* argument;
    const char* package;
    const char* description;
  } cases[] = {
      {"castle", "castle.blx", "castle.TXT"},
      {"C:\\LEVELS\\castle", "C:\\LEVELS\\castle.blx", "castle.TXT"},
      {"my.level.blx", "my.level.blx", "my.TXT"},
      {"C:\\A.B\\castle", "C:\\A.B\\castle.blx", "castle.TXT"},
      {"../levels/castle", "../levels/castle.blx", "castle.TXT"},
      {"../lev.els/Castle.BLX", "../lev.els/Castle.BLX", "Castle.TXT"},
  };
  for (const Case& c : cases) {
    const CompletedPackageName completed = CompletePackageName(c.argument);
    EXPECT_EQ(completed.package_name, c.package) << c.argument;
    EXPECT_EQ(completed.description_file_name, c.description) << c.argument;
  }
}

// The limit covers the extension too: 200 characters and .TXT are cut to 127, which leaves no
// extension at all.
TEST(CompletePackageName, CutsTheDescriptionNameTo127Characters) {
  const CompletedPackageName completed = CompletePackageName(std::string(200, 'x'));
  EXPECT_EQ(completed.description_file_name, std::string(127, 'x'));
}

class OpenPackageTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so terminal_ must stay above crt_ and crt_ above
  // console_, each being handed to the next.
  OpenPackageTest() : crt_(terminal_), console_(crt_) { InitScreen(console_); }

  bool Open(const std::string& name) { return OpenPackage(console_, name, stream_, directory_); }
  // Leaves out the first character of the logged line. substr(1) throws on an empty string, so a
  // logged line must hold at least one character.
  std::string LastLine() const { return console_.log.lines.empty() ? "" : console_.log.lines.back().substr(1); }

  test::TempDir dir_;
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
  ReadStream stream_;
  std::vector<PackageEntry> directory_;
};

TEST_F(OpenPackageTest, ReadsTheDirectory) {
  PackageBuilder()
      .Add(std::string(52, 'n'), EntryType::kFileDef, test::FileDefData("x", "x.txt"))
      .Add("castle", EntryType::kMap, test::MapHead("castle"))
      .WriteTo(dir_ / "a.blx");
  ASSERT_TRUE(Open(dir_ / "a.blx"));
  ASSERT_EQ(directory_.size(), 2u);
  EXPECT_EQ(directory_[0].name, std::string(52, 'n'));
  EXPECT_EQ(directory_[0].type, 5);
  EXPECT_EQ(directory_[0].offset, 12);
  EXPECT_EQ(directory_[1].name, "castle");
  EXPECT_EQ(directory_[1].size, 16);
  EXPECT_TRUE(stream_.IsOpen());
}

TEST_F(OpenPackageTest, ATrailingPartialRecordIsIgnored) {
  PackageBuilder builder;
  builder.Add("a", EntryType::kMap, test::MapHead("a")).Add("b", EntryType::kMap, test::MapHead("b"));
  // 130 bytes are two 64-byte records and 2 bytes over, so the third entry is left out although
  // the file holds it.
  builder.Add("c", EntryType::kMap, test::MapHead("c")).DirectorySize(130);
  builder.WriteTo(dir_ / "a.blx");
  ASSERT_TRUE(Open(dir_ / "a.blx"));
  EXPECT_EQ(directory_.size(), 2u);
}

TEST_F(OpenPackageTest, AMissingOrShortFileFailsSilently) {
  test::WriteFile(dir_ / "short.blx", "BRLK\1\0\0\0");
  EXPECT_FALSE(Open(dir_ / "missing.blx"));
  EXPECT_FALSE(Open(dir_ / "short.blx"));
  EXPECT_FALSE(stream_.IsOpen());
  EXPECT_TRUE(console_.log.lines.empty());
}

// A package of `count` small file definitions.
PackageBuilder ManyEntries(int count) {
  PackageBuilder builder;
  for (int i = 0; i < count; ++i) builder.Add("f", EntryType::kFileDef, test::FileDefData("x", "x.txt"));
  return builder;
}

TEST_F(OpenPackageTest, BrokenPackagesAreFatal) {
  PackageBuilder().Magic("PACK").WriteTo(dir_ / "magic.blx");
  // Claims 1000 records of 64 bytes where only one was added.
  PackageBuilder().Add("a", EntryType::kMap, test::MapHead("a")).DirectorySize(64 * 1000).WriteTo(dir_ / "dir.blx");
  // A directory that runs past the end of the file, by a little or a lot.
  test::WriteFile(dir_ / "130.blx", test::DirectoryPastTheEndPackage(130, 192 - 128));
  test::WriteFile(dir_ / "negative.blx", test::DirectoryPastTheEndPackage(-64, 0));
  test::WriteFile(dir_ / "ten.blx", test::DirectoryPastTheEndPackage(10, 192 - 5));
  // More entries than the format's 16-bit directory size can hold, all present in the file.
  ManyEntries(1024).WriteTo(dir_ / "1024.blx");
  ManyEntries(20000).WriteTo(dir_ / "20000.blx");
  for (const char* file : {"magic.blx", "dir.blx", "130.blx", "negative.blx", "ten.blx", "1024.blx", "20000.blx"}) {
    const std::string message = std::string(file) == "magic.blx" ? "File " + (dir_ / file) + " is not a Brimlock file"
                                                                 : "File format error : " + (dir_ / file);
    terminal_.PushKeys({27});
    EXPECT_THROW(Open(dir_ / file), EndRunRequest) << file;
    EXPECT_EQ(LastLine(), message);
  }
}

TEST_F(OpenPackageTest, TheLargestDirectoryTheFormatHoldsIsRead) {
  // 1024 records need 65536 bytes, one more than 16 bits can hold. 65535 / 64 gives 1023 whole
  // records, and the 63 bytes left over are ignored.
  ManyEntries(1024).DirectorySize(65535).WriteTo(dir_ / "full.blx");
  ASSERT_TRUE(Open(dir_ / "full.blx"));
  EXPECT_EQ(directory_.size(), 1023u);
  EXPECT_EQ(directory_.back().type, 5);
}

TEST_F(OpenPackageTest, CommandLinePackageIsCompletedAndMissingOneIsFatal) {
  PackageBuilder().Add("castle", EntryType::kMap, test::MapHead("castle")).WriteTo(dir_ / "castle.blx");
  PackageState state;
  OpenCommandLinePackage(console_, state, dir_ / "Castle");
  EXPECT_EQ(state.PackageName, dir_ / "Castle.blx");  // found whatever the letter case
  EXPECT_EQ(state.DescriptionFileName, "Castle.TXT");
  ASSERT_NE(state.PackageStream, nullptr);
  EXPECT_EQ(state.PackageDirectory.size(), 1u);
  terminal_.PushKeys({27});
  // OpenPackage only returns false for a missing file; here it ends the run, and the message names
  // the completed file, not the argument.
  EXPECT_THROW(OpenCommandLinePackage(console_, state, dir_ / "keep"), EndRunRequest);
  EXPECT_EQ(LastLine(), "File not found : " + (dir_ / "keep.blx"));
}

}  // namespace
}  // namespace bldosrt
