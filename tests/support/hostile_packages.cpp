/*
 * Builds packages in memory whose counts, offsets and sizes are legal in form but costly or
 * misleading to follow. Two means recur: a texture lump whose offsets are all equal, and directory
 * records added without data that point back at the first entry's data area, right behind the
 * package header. The packages thus stay small while a reader that copies each reference does the
 * work many times.
 */
#include "support/hostile_packages.h"

#include <cctype>
#include <string>

#include "platform/byte_cursor.h"
#include "support/bsp_builder.h"

namespace bldosrt::test {
namespace {

// With this count the lump's count and offsets take 4 + 4 * 32767 = 131,072 bytes, exactly 128 KB.
constexpr std::int32_t kLargestTextureCount = 32767;
constexpr std::int32_t kLargestPatchSize = 65455;

// A texture lump of `count` textures whose offsets all hold `offset`, then `tail`.
Bytes RepeatedOffsets(std::int32_t count, std::int32_t offset, const Bytes& tail = {}) {
  ByteWriter writer;
  writer.PutI32(count);
  for (std::int32_t k = 0; k < count; ++k) writer.PutI32(offset);
  writer.PutBytes(tail);
  return writer.Take();
}

}  // namespace

Bytes LargestTextureCountPackage() {
  return PackageBuilder()
      .Add("filler", EntryType::kTextureLink, Bytes(128 * 1024, 0))
      .Add("tex", EntryType::kTextureDef, RepeatedOffsets(kLargestTextureCount, 0))
      .Add("after", EntryType::kFileDef, FileDefData("still here", "after.txt"))
      .Build();
}

Bytes SharedPatchAreaPackage(std::int32_t entries) {
  PackageBuilder builder;
  builder.Add("area", EntryType::kQuakeCPatch, Bytes(kLargestPatchSize, ' '));
  PackageEntry shared;
  shared.name = "again";
  shared.type = static_cast<std::uint16_t>(EntryType::kQuakeCPatch);
  shared.offset = static_cast<std::int32_t>(kPackageHeaderSize);
  shared.size = kLargestPatchSize;
  // Starts at 1 because Add has already made the first record; the data stands in the package
  // once, whatever the count.
  for (std::int32_t i = 1; i < entries; ++i) builder.AddRecord(shared);
  return builder.Build();
}

Bytes SharedBspNameBlockPackage(std::int32_t entries, std::string_view texture) {
  std::string block;
  // Each bit of `upper` decides the case of one letter: for "big" it runs from 0 to 7, and 5 (bits
  // 0 and 2) gives "BiG". The shift needs a name shorter than 32 characters, and the block doubles
  // with each one.
  for (std::uint32_t upper = 0; upper < (1u << texture.size()); ++upper) {
    std::string spelling(texture);
    for (std::size_t i = 0; i < spelling.size(); ++i) {
      if (upper & (1u << i)) spelling[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(spelling[i])));
    }
    block += spelling + "\r\n";
  }
  const Bytes bsp = BspEntryData("shared", SampleLumps({}), block);
  PackageEntry again;
  again.name = "again";
  again.type = static_cast<std::uint16_t>(EntryType::kBspFile);
  again.offset = static_cast<std::int32_t>(kPackageHeaderSize);
  again.size = static_cast<std::int32_t>(bsp.size());
  PackageBuilder builder;
  builder.Add("shared", EntryType::kBspFile, bsp);
  for (std::int32_t i = 1; i < entries; ++i) builder.AddRecord(again);
  return builder.Build();
}

Bytes RepeatedTexturePackage(std::int32_t count) {
  ByteWriter record;
  record.PutChars("huge", 16);
  record.PutU32(4096);
  record.PutU32(4096);
  // 40 is 16 bytes of name, two sizes of 4 and these four offsets, so all four levels start at the
  // same first pixel.
  for (std::uint32_t level = 0; level < 4; ++level) record.PutU32(40);
  for (int i = 0; i < 1024; ++i) record.PutU8(static_cast<std::uint8_t>(i));
  const auto record_size = static_cast<std::int32_t>(record.Size());
  // The record is the first data area; the definition's offsets reach back to it.
  const std::int32_t definition_offset = static_cast<std::int32_t>(kPackageHeaderSize) + record_size;
  // Offsets count from the start of the definition, so the header size cancels out and each is
  // minus the record size: 16 + 8 + 16 + 1024 bytes give -1064.
  return PackageBuilder()
      .Add("record", EntryType::kTextureLink, record.Take())
      .Add("tex", EntryType::kTextureDef,
           RepeatedOffsets(count, static_cast<std::int32_t>(kPackageHeaderSize) - definition_offset))
      .Build();
}

Bytes ManyTexturesPackage(std::int32_t count) {
  const Bytes record = MiptexRecord(Miptex{"small", 16, 16, 1});
  // The record stands right behind the offsets: for 3 textures at 4 + 4 * 3 = 16.
  return PackageBuilder()
      .Add("tex", EntryType::kTextureDef, RepeatedOffsets(count, 4 + 4 * count, record))
      .Build();
}

Bytes DirectoryPastTheEndPackage(std::int32_t size, std::size_t missing) {
  Bytes bytes = PackageBuilder()
                    .Add("a", EntryType::kMap, MapHead("a"))
                    .Add("b", EntryType::kMap, MapHead("b"))
                    .Add("c", EntryType::kMap, MapHead("c"))
                    .DirectorySize(size)
                    .Build();
  // The directory ends the package, so the cut falls on its records first: 64 missing bytes take
  // the whole third one, while the header still gives `size`.
  bytes.resize(bytes.size() - missing);
  return bytes;
}

}  // namespace bldosrt::test
