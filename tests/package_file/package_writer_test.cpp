/*
 * Checks package writing from two sides. The fixture's tests turn items into bytes, write them to
 * a file and open that with the package reader, so writer and reader must agree on names, types,
 * order and data. The LayOutPackage tests work on planned sizes alone and check the offsets and
 * the limits, without building any data.
 */
#include "package_file/package_writer.h"

#include <gtest/gtest.h>

#include "package_file/package_reader.h"
#include "platform/memory_terminal.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt {
namespace {

using test::Bytes;

// Writes packages with the package writer and opens them with the run's own reader.
class PackageWriterTest : public ::testing::Test {
 protected:
  PackageWriterTest() : crt_(terminal_), console_(crt_) { InitScreen(console_); }

  // The package stays open in stream_ after the return, and DataOf reads from there, so this has
  // to be called first. A failed open is reported but does not end the test, so callers check the
  // size of the directory before they index it.
  std::vector<PackageEntry> WriteAndOpen(const std::vector<PackageItem>& items) {
    test::WriteFile(dir_ / "written.blx", PackageBytes(items));
    std::vector<PackageEntry> directory;
    EXPECT_TRUE(OpenPackage(console_, dir_ / "written.blx", stream_, directory));
    return directory;
  }

  // The entry's offset counts from the start of the file. The stream is asked for a failure only
  // after the read, which covers the seek as well.
  Bytes DataOf(const PackageEntry& entry) {
    Bytes data(static_cast<std::size_t>(entry.size));
    stream_.Seek(entry.offset);
    stream_.Read(data.data(), data.size());
    EXPECT_FALSE(stream_.Failed());
    return data;
  }

  test::TempDir dir_;
  // The order of these three matters: members are built as declared, and crt_ takes terminal_
  // while console_ takes crt_.
  MemoryTerminal terminal_;
  Crt crt_;
  Console console_;
  ReadStream stream_;
};

TEST_F(PackageWriterTest, TheReaderFindsEveryEntryAsWrittenInItsOrder) {
  // "castle" appears twice with different types, so the entries are compared by position and not
  // by name. The second name is kEntryNameSize characters long, the full length of the field.
  const std::vector<PackageItem> items = {
      {"castle", EntryType::kDescription, test::ToBytes("fields and blocks")},
      {std::string(kEntryNameSize, 'n'), EntryType::kMap, test::MapHead("castle")},
      {"castle", EntryType::kQuakeCPatch, test::ToBytes("void() main = {};")},
      {"textures", EntryType::kTextureDef, test::TextureLumpData({test::Miptex{"stone1", 16, 16, 3}})},
      {"readme", EntryType::kFileDef, test::FileDefData("hello", "castle/readme.txt")},
      {"armoury", EntryType::kFileLink, test::FileLinkData("armoury")},
  };
  const std::vector<PackageEntry> directory = WriteAndOpen(items);
  ASSERT_EQ(directory.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].name);
    EXPECT_EQ(directory[i].name, items[i].name);
    EXPECT_EQ(directory[i].type, static_cast<std::uint16_t>(items[i].type));
    EXPECT_EQ(DataOf(directory[i]), items[i].data);
  }
}

TEST_F(PackageWriterTest, AFullDirectoryIsReadWhole) {
  std::vector<PackageItem> items;
  for (std::size_t i = 0; i < kMaxPackageEntries; ++i) {
    items.push_back({"file" + std::to_string(i), EntryType::kFileDef, test::FileDefData("x", "x.txt")});
  }
  const std::vector<PackageEntry> directory = WriteAndOpen(items);
  ASSERT_EQ(directory.size(), kMaxPackageEntries);
  // Names count from 0, so the last of 1,023 entries is "file1022".
  EXPECT_EQ(directory.back().name, "file1022");
}

TEST(LayOutPackage, RefusesWhatTheFormatCannotHold) {
  // Gives `count` equal plans. A plan holds a size and no data, so the cases near 2 GB need no
  // such memory.
  const auto plans = [](std::size_t count, std::int64_t size, std::size_t name_length = 4) {
    return std::vector<PackageEntryPlan>(count, PackageEntryPlan{std::string(name_length, 'e'), EntryType::kFileDef, size});
  };
  // The limit covers the whole file: 12 bytes of header, the data, and 64 bytes of directory for
  // each entry. One entry may thus hold kMaxPackageBytes - 76 bytes, and with - 75 it is one too
  // large. The two entries of 1.5 GB are refused for their sum of 3 GB.
  struct Case {
    const char* what;
    std::vector<PackageEntryPlan> entries;
    bool held;
  } cases[] = {
      {"1,023 entries", plans(1023, 1), true},
      {"1,024 entries", plans(1024, 1), false},
      {"a name of 52 characters", plans(1, 1, 52), true},
      {"a name of 53 characters", plans(1, 1, 53), false},
      {"an entry without data", plans(1, 0), false},
      {"an entry of 2 GB less the header and its record", plans(1, kMaxPackageBytes - 12 - 64), true},
      {"an entry one byte larger", plans(1, kMaxPackageBytes - 12 - 63), false},
      {"an entry past 2 GB", plans(1, kMaxPackageBytes + 1), false},
      {"two entries of 1.5 GB", plans(2, 3 * (std::int64_t{1} << 29)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.held) {
      const PackageLayout layout = LayOutPackage(c.entries);
      EXPECT_EQ(layout.directory.size(), c.entries.size());
      // Each entry takes a record of 64 bytes: 1,023 entries give 65,472.
      EXPECT_EQ(layout.header.directory_size, static_cast<std::int32_t>(64 * c.entries.size()));
    } else {
      EXPECT_THROW(LayOutPackage(c.entries), PackageLimitError);
    }
  }
}

TEST(LayOutPackage, PlacesTheDataAreasOneAfterTheOtherBehindTheHeader) {
  const std::vector<PackageEntryPlan> entries = {{"a", EntryType::kMap, 10}, {"b", EntryType::kBspFile, 7}};
  const PackageLayout layout = LayOutPackage(entries);
  EXPECT_EQ(std::string(layout.header.magic.data(), 4), "BRLK");
  // The header fills bytes 0 to 11. The first entry's 10 bytes start at 12, the second's 7 at 12 +
  // 10 = 22, and the directory follows the data at 22 + 7 = 29.
  EXPECT_EQ(layout.directory[0].offset, 12);
  EXPECT_EQ(layout.directory[1].offset, 22);
  EXPECT_EQ(layout.header.directory_offset, 29);
}

}  // namespace
}  // namespace bldosrt
