/*
 * Tests the fixed-size records of textures and BSP files, and the output file that rebuilt data
 * goes through. Header tests compare the parsed fields, then write the header again and match it
 * with the source bytes, reading both from a stream and from memory. The remaining tests pin down
 * the 32-bit pixel size and when an OutputFile applies its overwrites.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bsp_builder.h"
#include "support/package_builder.h"
#include "textures/bsp_header.h"
#include "textures/miptex.h"
#include "textures/output_file.h"
#include "textures/texture_env.h"

namespace bldosrt {
namespace {

using test::Bytes;

class TextureRecordTest : public test::TextureTest {
 protected:
  // A stream on a file holding the bytes.
  ReadStream& StreamOn(const Bytes& bytes) {
    // Each call replaces the same file and reopens the one shared stream, so a reference from an
    // earlier call then reads the new bytes.
    test::WriteFile(dir_ / "record", bytes);
    // ASSERT_TRUE cannot be used here, as it needs a function that returns void.
    EXPECT_TRUE(stream_.Open(dir_ / "record"));
    return stream_;
  }
  ReadStream stream_;
};

TEST_F(TextureRecordTest, AMiptexHeaderRoundTripsFieldByField) {
  const Bytes record = test::MiptexRecord(test::Miptex{"sixteen_chars_ab", 48, 32, 1});
  const MiptexHeader header = ReadMiptexHeader(StreamOn(record));
  // The name fills all 16 characters and leaves no terminating zero, so it is taken by its bounds
  // rather than as a C string.
  EXPECT_EQ(std::string(header.name.begin(), header.name.end()), "sixteen_chars_ab");
  EXPECT_EQ(header.width, 48u);
  EXPECT_EQ(header.height, 32u);
  EXPECT_EQ(header.mip_offsets[0], 40u);
  // The level of 48 x 32 has 1536 pixels, so the last offset is 40 + 1536 + 384 + 96 = 2056.
  EXPECT_EQ(header.mip_offsets[3], 40u + 48 * 32 + 48 * 32 / 4 + 48 * 32 / 16);
  EXPECT_EQ(WriteMiptexHeader(header), Bytes(record.begin(), record.begin() + 40));
  EXPECT_EQ(MiptexPixelSize(header), 48u * 32 * 85 / 64);
}

TEST_F(TextureRecordTest, AMiptexHeaderReadsTheSameFromBytesAsFromAStream) {
  const Bytes record = test::MiptexRecord(test::Miptex{"brick", 16, 8, 1});
  ByteReader reader(record);
  const MiptexHeader header = ReadMiptexHeader(reader);
  EXPECT_FALSE(reader.Failed());
  // The reader must stop right behind the 40 header bytes, where the pixels begin.
  EXPECT_EQ(reader.Position(), kMiptexHeaderSize);
  EXPECT_EQ(WriteMiptexHeader(header), WriteMiptexHeader(ReadMiptexHeader(StreamOn(record))));
  EXPECT_EQ(WriteMiptexHeader(header), Bytes(record.begin(), record.begin() + 40));
}

TEST_F(TextureRecordTest, ThePixelSizeWrapsIn32Bits) {
  MiptexHeader header;
  header.width = 65536;
  header.height = 65536;
  // 65536 x 65536 is 2^32, which wraps to 0 before the factor 85 is applied.
  EXPECT_EQ(MiptexPixelSize(header), 0u);
  header.width = 0x10000;
  header.height = 0x1000;                                 // 2^28 pixels: x 85 is 0x550000000, of which 0x50000000 stays
  // The division comes after the wrap, so the result is 20,971,520.
  EXPECT_EQ(MiptexPixelSize(header), 0x50000000u / 64u);  // not the 356,515,840 of wider arithmetic
}

TEST_F(TextureRecordTest, ABspHeaderRoundTripsFieldByField) {
  test::BspImage image = test::SampleLumps(test::TextureLumpData({}));
  image.version = 28;
  // Passing a name block builds a BSP whose texture lump is left out.
  const Bytes bsp = test::BuildBsp(image, "names");
  const BspHeader header = ReadBspHeader(StreamOn(bsp));
  const test::BspLayout layout = test::ReadBspLayout(bsp);
  EXPECT_EQ(header.version, 28);
  for (std::size_t i = 0; i < kBspLumpCount; ++i) {
    EXPECT_EQ(header.lumps[i].offset, layout.lumps[i].first);
    EXPECT_EQ(header.lumps[i].length, layout.lumps[i].second);
  }
  // A negative offset marks the left-out texture lump, so offsets must be kept signed through
  // reading and writing.
  EXPECT_LT(header.lumps[kTextureLump].offset, 0);
  // The 124 bytes are the version and the 15 pairs of offset and length.
  EXPECT_EQ(WriteBspHeader(header), Bytes(bsp.begin(), bsp.begin() + 124));
}

TEST_F(TextureRecordTest, ABspHeaderReadsTheSameFromBytesAsFromAStream) {
  const Bytes bsp = test::BuildBsp(test::SampleLumps(test::TextureLumpData({})), "names");
  ByteReader reader(bsp);
  const BspHeader header = ReadBspHeader(reader);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(reader.Position(), kBspHeaderSize);
  EXPECT_EQ(WriteBspHeader(header), WriteBspHeader(ReadBspHeader(StreamOn(bsp))));
  EXPECT_EQ(WriteBspHeader(header), Bytes(bsp.begin(), bsp.begin() + 124));
}

TEST_F(TextureRecordTest, AnOutputFilePutsItsOverwritesInPlaceWhenClosed) {
  OutputFile file;
  ASSERT_TRUE(file.Create(dir_ / "out"));
  file.Write("0123456");
  EXPECT_EQ(file.Position(), 7);
  // One zero byte brings the length from 7 to 8.
  file.PadToFour();
  EXPECT_EQ(file.Position(), 8);
  file.PadToFour();  // at a multiple of 4 already
  EXPECT_EQ(file.Position(), 8);
  file.Write(std::string(70000, 'x'));  // beyond any buffer
  // Replaces "23" at offsets 2 and 3 without changing the file's length.
  file.Overwrite(2, {'a', 'b'});
  // Offset 70000 lies inside the run of x, which covers 8 to 70007, so this reaches data written
  // long after the start.
  file.Overwrite(70000, {'y'});
  ASSERT_TRUE(file.Close());
  std::string expected = "01ab456" + std::string(1, '\0') + std::string(70000, 'x');
  expected[70000] = 'y';
  EXPECT_EQ(test::ReadText(dir_ / "out"), expected);
}

TEST_F(TextureRecordTest, AnAbandonedOutputFileKeepsWhatWasWrittenWithoutOverwrites) {
  OutputFile file;
  ASSERT_TRUE(file.Create(dir_ / "out"));
  file.Write("abcd");
  file.Overwrite(0, {'z'});
  // Abandon drops the pending overwrite but leaves the file on disk, so "abcd" keeps its first
  // letter.
  file.Abandon();
  EXPECT_EQ(test::ReadText(dir_ / "out"), "abcd");
  // Closing after Abandon reports failure, so a caller cannot take the file for a finished one.
  EXPECT_FALSE(file.Close());
}

}  // namespace
}  // namespace bldosrt
