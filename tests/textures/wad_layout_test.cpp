/*
 * Checks the WAD header and directory entry as bytes, by writing them with ByteWriter and reading
 * them back with ByteReader. A round trip alone would miss a mistake made alike in the writer and
 * the reader, so one test also decodes the written bytes at fixed offsets. The others cover how
 * names are cut and ended, and a header that is too short.
 */
#include "textures/wad_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_cursor.h"

namespace bldosrt {
namespace {

struct EntryCase {
  const char* label;
  WadEntry entry;
};

// The name field is given raw, so a case can hold bytes after a zero, which MipTextureEntry's
// cases don't cover.
WadEntry Entry(std::int32_t offset, std::int32_t disk_size, std::int32_t size, std::uint8_t type,
               std::uint8_t compression, std::uint16_t padding, const std::string& name_field) {
  // The empty braces zero the name, so a shorter name_field leaves zeros behind it.
  WadEntry entry{offset, disk_size, size, type, compression, padding, {}};
  // The copy checks no bounds: name_field must not be longer than the 16 bytes of the name.
  std::copy(name_field.begin(), name_field.end(), entry.name.begin());
  return entry;
}

// Each field differs from its neighbours, so a field read from another's bytes shows.
const std::vector<EntryCase> kEntries = {
    {"short name", Entry(12, 1000, 1000, kMipTextureType, 0, 0, "floor")},
    {"full name without terminator", Entry(0x01020304, 0x05060708, 0x090a0b0c, 0x44, 0, 0, "abcdefghijklmnop")},
    {"every field its own", Entry(-1, 0x7fffffff, 77, 0x42, 3, 0xbeef, std::string("+0lava\0junk", 11))},
};

std::vector<std::uint8_t> Written(const WadEntry& entry) {
  ByteWriter writer;
  WriteWadEntry(writer, entry);
  return writer.Take();
}

TEST(WadEntryTest, ReadsBackEveryFieldItWrote) {
  for (const EntryCase& c : kEntries) {
    SCOPED_TRACE(c.label);
    const std::vector<std::uint8_t> bytes = Written(c.entry);
    ASSERT_EQ(bytes.size(), kWadEntrySize);
    ByteReader reader(bytes);
    const WadEntry read = ReadWadEntry(reader);
    EXPECT_FALSE(reader.Failed());
    // Nothing left over means the reader takes exactly one entry's size, which lets entries be
    // read one after another.
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(read.offset, c.entry.offset);
    EXPECT_EQ(read.disk_size, c.entry.disk_size);
    EXPECT_EQ(read.size, c.entry.size);
    EXPECT_EQ(read.type, c.entry.type);
    EXPECT_EQ(read.compression, c.entry.compression);
    EXPECT_EQ(read.padding, c.entry.padding);
    // Compares the whole field, so the "junk" after the zero byte in the third case must survive
    // too.
    EXPECT_EQ(read.name, c.entry.name);
  }
}

// The bytes an engine reads: the fields little-endian at their offsets, the name from byte 16.
TEST(WadEntryTest, PutsEachFieldAtItsOffset) {
  const std::vector<std::uint8_t> bytes = Written(kEntries[1].entry);
  // Stops here on a wrong size, since the checks below index into the bytes.
  ASSERT_EQ(bytes.size(), kWadEntrySize);
  EXPECT_EQ(DecodeU32(&bytes[0]), 0x01020304u);
  EXPECT_EQ(DecodeU32(&bytes[4]), 0x05060708u);
  EXPECT_EQ(DecodeU32(&bytes[8]), 0x090a0b0cu);
  EXPECT_EQ(bytes[12], 0x44);
  EXPECT_EQ(bytes[13], 0);
  EXPECT_EQ(DecodeU16(&bytes[14]), 0u);
  EXPECT_EQ(std::string(bytes.begin() + kWadEntryNameOffset, bytes.end()), "abcdefghijklmnop");
}

// The 23-letter name keeps "a" to "p" and loses the last seven letters.
TEST(WadEntryTest, NamesItsTextTo16CharactersUpToTheFirstZeroByte) {
  const struct {
    std::string given;
    std::string name;
  } cases[] = {
      {"floor", "floor"},
      {"abcdefghijklmnop", "abcdefghijklmnop"},
      {"abcdefghijklmnopqrstuvw", "abcdefghijklmnop"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const WadEntry entry = MipTextureEntry(100, 200, c.given);
    EXPECT_EQ(WadEntryName(entry), c.name);
    EXPECT_EQ(entry.type, kMipTextureType);
    // One size is given and both fields take it, as the record is stored uncompressed.
    EXPECT_EQ(entry.disk_size, 200);
    EXPECT_EQ(entry.size, 200);
    const std::vector<std::uint8_t> bytes = Written(entry);
    ByteReader reader(bytes);
    EXPECT_EQ(WadEntryName(ReadWadEntry(reader)), c.name);
  }
  // The field holds "+0lava", a zero and "junk"; the text ends at the zero.
  EXPECT_EQ(WadEntryName(kEntries[2].entry), "+0lava");
}

TEST(WadHeaderTest, ReadsBackWhatItWrote) {
  ByteWriter writer;
  // The offset's bytes differ (03 02 01 00 as stored), so a wrong byte order would show.
  WriteWadHeader(writer, WadHeader{"WAD2", 3, 0x10203});
  ASSERT_EQ(writer.Size(), kWadHeaderSize);
  EXPECT_EQ(std::string(writer.Bytes().begin(), writer.Bytes().begin() + 4), "WAD2");
  ByteReader reader(writer.Bytes());
  const WadHeader read = ReadWadHeader(reader);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(read.magic, "WAD2");
  EXPECT_EQ(read.lump_count, 3);
  EXPECT_EQ(read.directory_offset, 0x10203);
}

// Eight bytes hold the magic and the lump count but not the directory offset. ReadWadHeader still
// returns a header, so a caller must ask Failed() before using it.
TEST(WadHeaderTest, ShortBlockLeavesTheReaderFailed) {
  const std::vector<std::uint8_t> bytes = {'W', 'A', 'D', '2', 1, 0, 0, 0};
  ByteReader reader(bytes);
  ReadWadHeader(reader);
  EXPECT_TRUE(reader.Failed());
}

}  // namespace
}  // namespace bldosrt
