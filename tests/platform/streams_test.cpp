#include "platform/streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "support/host_system.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using test::Bytes;
using test::ReadFile;
using test::WriteFile;

// Bytes that differ from their neighbours, so a read from the wrong place shows.
Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  // With i * 7 alone the bytes would repeat every 256 places; i / 251 shifts them. Byte 0 is 0
  // while byte 256 is 1 and byte 65536 is 5, so a read that is off by a whole block shows too.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) % 256);
  return bytes;
}

class StreamsTest : public ::testing::Test {
 protected:
  // Returns the full path of the file it wrote, so that a call can stand directly inside Open.
  std::string File(const std::string& name, const Bytes& content) {
    WriteFile(dir_ / name, content);
    return dir_ / name;
  }
  std::string File(const std::string& name, std::string_view content) {
    return File(name, test::ToBytes(content));
  }

  test::TempDir dir_;
};

TEST_F(StreamsTest, ReadsLittleEndianFieldsInFileOrder) {
  ReadStream input;
  ASSERT_TRUE(
      input.Open(File("fields", Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF, 0xFF, 'a', 'b', 0, 'c'})));
  EXPECT_EQ(input.Size(), 12);
  // The low byte comes first: 01 02 reads as 0x0201, and the next four bytes as 0x06050403.
  EXPECT_EQ(input.ReadU16(), 0x0201);
  EXPECT_EQ(input.ReadU32(), 0x06050403u);
  EXPECT_EQ(input.ReadI16(), -1);
  // The length alone decides where the string ends, so the zero byte inside is kept. The fields
  // add up to 2 + 4 + 2 + 4 = 12 bytes, the whole file.
  EXPECT_EQ(input.ReadString(4), std::string("ab\0c", 4));
  EXPECT_EQ(input.Position(), 12);
  EXPECT_FALSE(input.Failed());
}

TEST_F(StreamsTest, AShortReadFillsZerosAndTheFailureSticks) {
  ReadStream input;
  ASSERT_TRUE(input.Open(File("short", Bytes{1, 2, 3, 4, 5, 6})));
  EXPECT_EQ(input.ReadU32(), 0x04030201u);
  // Filled with 0xAA beforehand, so that the zeros below can only come from Read. All four must be
  // zero, including the two for which the file still had bytes.
  std::uint8_t destination[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  input.Read(destination, sizeof destination);  // only two bytes are left
  EXPECT_TRUE(input.Failed());
  for (std::uint8_t byte : destination) EXPECT_EQ(byte, 0);
  // Later reads give zeros, and seeks are ignored.
  input.Seek(0);
  // Had the seek worked, this would be 1, the first byte of the file.
  EXPECT_EQ(input.ReadU8(), 0);
  EXPECT_EQ(input.ReadU16(), 0);
  EXPECT_EQ(input.ReadF64(), 0.0);
  std::uint8_t some[2] = {0xAA, 0xAA};
  EXPECT_EQ(input.ReadSome(some, 2), 0u);
  EXPECT_TRUE(input.Failed());
}

TEST_F(StreamsTest, ASeekPastTheEndFailsTheStream) {
  ReadStream input;
  ASSERT_TRUE(input.Open(File("seek", Bytes{1, 2, 3})));
  // Position 3 is the end of the three bytes and a legal place to stand; only the step beyond it
  // fails.
  input.Seek(3);
  EXPECT_FALSE(input.Failed());
  input.Seek(4);
  EXPECT_TRUE(input.Failed());
  EXPECT_EQ(input.ReadU8(), 0);
}

TEST_F(StreamsTest, ReadSomeStopsAtTheEndWithoutFailing) {
  ReadStream input;
  ASSERT_TRUE(input.Open(File("some", Bytes{1, 2, 3, 4, 5, 6})));
  input.Seek(2);
  std::uint8_t destination[10] = {};
  // From position 2 of six bytes four are left, so a request for ten gives four.
  EXPECT_EQ(input.ReadSome(destination, sizeof destination), 4u);
  EXPECT_EQ(destination[0], 3);
  EXPECT_EQ(destination[3], 6);
  EXPECT_FALSE(input.Failed());
  // At the end the answer is 0 without a failure, which lets a caller tell the end of the file
  // from a read that went wrong.
  EXPECT_EQ(input.ReadSome(destination, 1), 0u);
  EXPECT_FALSE(input.Failed());
}

TEST_F(StreamsTest, ReadsAndSeeksAcrossBufferBoundaries) {
  const Bytes content = Pattern(200000);
  ReadStream input;
  ASSERT_TRUE(input.Open(File("big", content)));
  // The reads at 65534 and 131070 each straddle a multiple of 65536, and 199996 takes the last
  // four bytes. The order jumps forwards and backwards, so bytes kept from an earlier place must
  // not be served for a later one.
  for (std::int64_t position : {65534, 10, 131070, 199996, 0, 65536}) {
    input.Seek(position);
    std::uint8_t field[4];
    input.Read(field, sizeof field);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(field[i], content[position + i]) << position;
  }
  EXPECT_FALSE(input.Failed());
}

TEST_F(StreamsTest, OpeningFindsNamesIgnoringCaseAndRefusesMissingFilesAndDirectories) {
  File("Data.Bin", "x");
  ReadStream input;
  EXPECT_TRUE(input.Open(dir_ / "DATA.BIN"));
  EXPECT_TRUE(input.IsOpen());
  // The same stream is opened again while it holds Data.Bin: a failed Open must leave it closed
  // and failed, not still reading the former file.
  EXPECT_FALSE(input.Open(dir_ / "missing"));
  EXPECT_FALSE(input.IsOpen());
  EXPECT_TRUE(input.Failed());
  EXPECT_EQ(input.ReadU8(), 0);
  EXPECT_FALSE(input.Open(dir_.Path()));
  EXPECT_FALSE(input.IsOpen());
}

TEST_F(StreamsTest, ReadTextLineTakesCrLfLfAndCrAsLineEnds) {
  // CR LF counts as one end, but two CRs in a row are two, with an empty line between them. An end
  // at the very end of the file adds no further line, and text without one still counts as a line.
  // A zero byte is ordinary text.
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r\nb\n", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"x\r\ny\nz\rw", {"x", "y", "z", "w"}},
      {"tail\r", {"tail"}},
      {"", {}},
      {std::string("n\0l\n", 4), {std::string("n\0l", 3)}},
  };
  for (const Case& c : cases) {
    ReadStream input;
    ASSERT_TRUE(input.Open(File("text", c.content)));
    std::vector<std::string> lines;
    std::string line;
    while (ReadTextLine(input, line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.content);
    // Running out of lines ends the loop without marking the stream as failed.
    EXPECT_FALSE(input.Failed());
  }
}

TEST_F(StreamsTest, CopyBytesStopsAtTheEndOfTheInput) {
  const Bytes content = Pattern(100000);
  // The size is an upper bound: from 99000, a request for 5000 copies the 1000 bytes that are
  // left. Zero and negative sizes copy nothing.
  struct Case {
    std::int64_t start;
    std::int64_t size;
    std::int64_t copied;
  } cases[] = {
      {0, 100000, 100000}, {0, 1 << 30, 100000}, {99000, 5000, 1000}, {10, 300, 300},
      {0, 0, 0},           {0, -5, 0},           {100000, 10, 0},
  };
  for (const Case& c : cases) {
    ReadStream input;
    ASSERT_TRUE(input.Open(File("copy", content)));
    input.Seek(c.start);
    MemoryStream output;
    EXPECT_EQ(CopyBytes(input, output, c.size), c.copied) << c.start << " " << c.size;
    EXPECT_EQ(output.Bytes(), Bytes(content.begin() + c.start, content.begin() + c.start + c.copied));
    EXPECT_FALSE(input.Failed());
  }
}

TEST_F(StreamsTest, WriteStreamCreatesReplacesAppendsAndWritesCrLfLines) {
  const std::string path = dir_ / "out.txt";
  {
    WriteStream output;
    ASSERT_TRUE(output.Create(path));
    output.WriteLine("first");
    output.Write(Pattern(70000).data(), 70000);  // more than one buffer
    EXPECT_TRUE(output.Close());
  }
  // "first" with its CR LF makes 7 bytes.
  EXPECT_EQ(ReadFile(path).size(), 7u + 70000u);
  {
    WriteStream output;
    // Another letter case names the same file, and creating it drops the 70007 bytes written
    // before.
    ASSERT_TRUE(output.Create(dir_ / "OUT.TXT"));
    output.WriteLine("replaced");
    EXPECT_TRUE(output.Close());
  }
  {
    WriteStream output;
    ASSERT_TRUE(output.OpenAppend(path));
    output.WriteLine("appended");
    EXPECT_TRUE(output.Close());
  }
  EXPECT_EQ(test::ReadText(path), "replaced\r\nappended\r\n");
  std::vector<std::uint8_t> whole;
  ASSERT_TRUE(ReadWholeFile(dir_ / "Out.Txt", whole));
  EXPECT_EQ(whole, test::ToBytes("replaced\r\nappended\r\n"));
  EXPECT_FALSE(ReadWholeFile(dir_ / "none", whole));
}

TEST_F(StreamsTest, AppendingNeedsAnExistingFileAndFailedWritesAreReported) {
  WriteStream append;
  EXPECT_FALSE(append.OpenAppend(dir_ / "missing.bat"));
  EXPECT_FALSE(test::PathExists(dir_ / "missing.bat"));
  // Close also reports that the stream never opened, so a caller may check it alone.
  EXPECT_FALSE(append.Close());

  WriteStream nowhere;
  EXPECT_FALSE(nowhere.Create(dir_ / "no/such/dir/file"));
  // Writing to a stream that did not open is allowed; the bytes are dropped and the failure is
  // kept.
  nowhere.Write("x");
  EXPECT_TRUE(nowhere.Failed());
  EXPECT_FALSE(nowhere.Close());

  // A device that is always full: the write fails when the buffer goes out, at the latest on Close.
  if (!test::PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail the writes";
  WriteStream full;
  ASSERT_TRUE(full.OpenAppend("/dev/full"));
  full.WriteLine("lost");
  EXPECT_FALSE(full.Close());
}

// A replacing stream: the name holds the old file until Close puts the whole new one in its place;
// a stream abandoned, destroyed unclosed or failed leaves the old file and no temporary.
TEST_F(StreamsTest, AReplacingStreamPutsTheWholeFileInPlaceOnlyWhenItCloses) {
  const std::string path = File("progs.dat", "old");
  const auto only_the_file = [&] { return test::ListTree(dir_.Path()); };
  const std::string listing = only_the_file();
  {
    WriteStream output;
    ASSERT_TRUE(output.CreateReplacing(dir_ / "PROGS.DAT"));
    output.Write(Pattern(70000).data(), 70000);
    // Goes back to the start after 70000 bytes, more than one buffer, and overwrites three of
    // them; the length stays the same.
    output.WriteAt(0, "new", 3);
    EXPECT_EQ(test::ReadText(path), "old");
    EXPECT_TRUE(output.Close());
  }
  Bytes expected = Pattern(70000);
  std::copy_n("new", 3, expected.begin());
  EXPECT_EQ(ReadFile(path), expected);
  EXPECT_EQ(only_the_file(), listing);

  for (const char* way_out : {"abandoned", "destroyed"}) {
    SCOPED_TRACE(way_out);
    // Each round starts from the old content again, because the replacement above has changed the
    // file.
    WriteFile(path, test::ToBytes("old"));
    {
      WriteStream output;
      ASSERT_TRUE(output.CreateReplacing(path));
      output.Write(Pattern(70000).data(), 70000);
      EXPECT_NE(only_the_file(), listing);  // the temporary, beside the file
      // In the other round nothing is called, and the end of this block destroys the stream
      // unclosed.
      if (std::string(way_out) == "abandoned") output.Abandon();
    }
    EXPECT_EQ(test::ReadText(path), "old");
    EXPECT_EQ(only_the_file(), listing);
  }
}

// The file that a replacing stream puts in place may be held open by another program the way
// cmd.exe holds the batch file that it runs (for reading, sharing reads, writes and deletes, as
// HostFile opens files): the name then holds the whole new file, the reader keeps reading the old
// one, and once it lets go nothing but the file is left in the directory.
TEST_F(StreamsTest, AReplacingStreamReplacesAFileThatAnotherProgramHoldsOpen) {
  const std::string path = File("BL.BAT", "set QUAKE=C:\\Quake\r\n");
  const std::string listing = test::ListTree(dir_.Path());
  HostFile held;
  ASSERT_TRUE(held.Open(path, HostFile::Mode::kRead));
  WriteStream output;
  ASSERT_TRUE(output.CreateReplacing(dir_ / "BL.BAT", "BL.BAK"));
  output.WriteLine("set QUAKE=D:\\Games\\Quake");
  EXPECT_TRUE(output.Close());
  EXPECT_EQ(test::ReadText(path), "set QUAKE=D:\\Games\\Quake\r\n");
  std::string old(64, '\0');
  const std::int64_t got = held.ReadAt(old.data(), old.size(), 0);
  // A negative count would become a huge size in the cast below, so the test stops here first.
  ASSERT_GE(got, 0);
  old.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(old, "set QUAKE=C:\\Quake\r\n");
  // Windows keeps the name of a deleted file that is still open until the last handle closes.
  held.Close();
  EXPECT_EQ(test::ListTree(dir_.Path()), listing);
}

TEST_F(StreamsTest, AReplacingStreamFollowsALinkAndKeepsTheFilesMode) {
  if (!test::Host().symbolic_links) GTEST_SKIP() << test::kNoSymbolicLinks;
  test::MakeDirs(dir_ / "real");
  const std::string target = File("real/BL.BAT", "old");
  // Owner-only access is unlikely to be what a new file gets by itself, so finding it afterwards
  // shows that the mode was carried over.
  std::filesystem::permissions(target, std::filesystem::perms(0600));
  ASSERT_TRUE(test::MakeSymbolicLink("real/BL.BAT", dir_ / "BL.BAT"));
  WriteStream output;
  ASSERT_TRUE(output.CreateReplacing(dir_ / "BL.BAT", "BL.BAK"));
  // The name given as second argument appears beside the link's target, not beside the link, and
  // is gone after Close.
  EXPECT_TRUE(test::PathExists(dir_ / "real/BL.BAK"));
  output.Write("new");
  EXPECT_TRUE(output.Close());
  EXPECT_EQ(test::ReadText(target), "new");
  EXPECT_FALSE(test::PathExists(dir_ / "real/BL.BAK"));
  // Putting the new file in place under the link's own name would have turned the link into a
  // plain file.
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "BL.BAT"));
  if (test::Host().permission_bits) {
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0600));
  }
}

// A file of the run's own is whole or absent under its name, and a link of its name is replaced
// as an entry: the file the link points at stays as it was.
TEST_F(StreamsTest, AWholeFileReplacesALinkOfItsNameWithoutWritingThroughIt) {
  if (!test::Host().symbolic_links) GTEST_SKIP() << test::kNoSymbolicLinks;
  const std::string victim = File("notes.txt", "the player's own");
  const std::string listing = test::ListTree(dir_.Path());
  ASSERT_TRUE(test::MakeSymbolicLink(victim, dir_ / "BLDOSRT~.BAT"));
  {
    WriteStream output;
    ASSERT_TRUE(output.CreateWhole(dir_ / "BLDOSRT~.BAT"));
    output.WriteLine("BL.BAT /q");
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "BLDOSRT~.BAT")) << "the link stands until the file is whole";
    EXPECT_TRUE(output.Close());
  }
  EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "BLDOSRT~.BAT"));
  EXPECT_EQ(test::ReadText(dir_ / "BLDOSRT~.BAT"), "BL.BAT /q\r\n");
  EXPECT_EQ(test::ReadText(victim), "the player's own");

  std::filesystem::remove(dir_ / "BLDOSRT~.BAT");
  EXPECT_EQ(test::ListTree(dir_.Path()), listing);
  {
    WriteStream output;
    ASSERT_TRUE(output.CreateWhole(dir_ / "castle.map"));
    output.Write(Pattern(70000).data(), 70000);
    EXPECT_FALSE(test::PathExists(dir_ / "castle.map"));
  }
  EXPECT_EQ(test::ListTree(dir_.Path()), listing) << "a stream destroyed unclosed leaves nothing";
}

// An append never goes through a link: the caller learns that the name is one.
TEST_F(StreamsTest, AnAppendRefusesALink) {
  if (!test::Host().symbolic_links) GTEST_SKIP() << test::kNoSymbolicLinks;
  const std::string victim = File("notes.txt", "the player's own");
  ASSERT_TRUE(test::MakeSymbolicLink(victim, dir_ / "BLDOSRT~.BAT"));
  WriteStream output;
  errno = 0;
  EXPECT_FALSE(output.OpenAppend(dir_ / "BLDOSRT~.BAT"));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(test::ReadText(victim), "the player's own");
}

// The reason that Close gives is that of the write that failed, whatever the calls between them
// left in errno; a device of the name is written in place, never replaced.
TEST_F(StreamsTest, CloseGivesTheReasonOfTheFirstFailedWrite) {
  if (!test::PathExists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail the writes";
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole" : "created");
    WriteStream output;
    ASSERT_TRUE(whole ? output.CreateWhole("/dev/full") : output.Create("/dev/full"));
    const Bytes block = Pattern(200000);
    output.Write(block.data(), block.size());
    EXPECT_TRUE(output.Failed());
    errno = ENOENT;  // what an unrelated call in between may leave
    EXPECT_FALSE(output.Close());
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_FALSE(std::filesystem::is_regular_file("/dev/full")) << "the device stays a device";
  }
}

TEST(MemoryStream, CollectsWhatIsWritten) {
  MemoryStream stream;
  stream.Write("ab");
  stream.WriteLine("c");
  EXPECT_EQ(stream.Bytes(), test::ToBytes("abc\r\n"));
  EXPECT_EQ(stream.Size(), 5u);
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0u);
}

}  // namespace
}  // namespace bldosrt
