/*
 * Takes WAD2 files apart into lumps and builds them from textures. ReadWad checks that the
 * directory lies inside the file and has ReadEntry copy out each lump's bytes, which WadLumpData
 * then finds by name. WadFileData writes the same layout: a 12-byte header, the records, then 32
 * bytes of directory for each record.
 */
#include "support/wad_reader.h"

#include <span>
#include <stdexcept>

#include "platform/byte_cursor.h"

namespace bldosrt::test {
namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kNameSize = 16;

// The sum is taken in 64 bits, so two large 32-bit fields cannot wrap round and pass.
bool Inside(const Bytes& file, std::int64_t start, std::int64_t length) {
  return start >= 0 && length >= 0 && start + length <= static_cast<std::int64_t>(file.size());
}

// The caller must have checked that the 32 bytes at `at` are in the file; the lump's own range is
// checked here before its bytes are copied.
WadLump ReadEntry(const Bytes& file, std::size_t at) {
  ByteReader reader(std::span<const std::uint8_t>(file).subspan(at, kEntrySize));
  WadLump lump;
  lump.offset = reader.ReadI32();
  lump.size = reader.ReadI32();
  lump.disk_size = reader.ReadI32();
  lump.type = reader.ReadU8();
  lump.compression = reader.ReadU8();
  lump.padding = reader.ReadU16();
  lump.name_field.resize(kNameSize);
  reader.ReadBytes(reinterpret_cast<std::uint8_t*>(lump.name_field.data()), kNameSize);
  if (!Inside(file, lump.offset, lump.size)) throw std::runtime_error("WAD lump outside the file");
  lump.data.assign(file.begin() + lump.offset, file.begin() + lump.offset + lump.size);
  return lump;
}

}  // namespace

// With no 0 byte, find gives npos and the name is all 16 characters.
std::string WadLump::Name() const { return name_field.substr(0, name_field.find('\0')); }

WadFile ReadWad(const Bytes& file) {
  if (file.size() < kHeaderSize) throw std::runtime_error("WAD shorter than its header");
  ByteReader reader(file);
  WadFile wad;
  wad.magic.resize(4);
  reader.ReadBytes(reinterpret_cast<std::uint8_t*>(wad.magic.data()), 4);
  wad.lump_count = reader.ReadI32();
  wad.directory_offset = reader.ReadI32();
  // A negative lump count ends up as a negative length, which Inside refuses.
  if (!Inside(file, wad.directory_offset, static_cast<std::int64_t>(wad.lump_count) * kEntrySize)) {
    throw std::runtime_error("WAD directory outside the file");
  }
  for (std::int32_t i = 0; i < wad.lump_count; ++i) {
    wad.lumps.push_back(ReadEntry(file, static_cast<std::size_t>(wad.directory_offset) + kEntrySize * i));
  }
  return wad;
}

Bytes WadFileData(const std::vector<Miptex>& textures) {
  ByteWriter records;
  ByteWriter directory;
  for (const Miptex& texture : textures) {
    const Bytes record = MiptexRecord(texture);
    // The size before this record is added is where it will start: the first stands at 12, and
    // after a 380-byte record the next stands at 392.
    directory.PutI32(static_cast<std::int32_t>(kHeaderSize + records.Size()));
    directory.PutI32(static_cast<std::int32_t>(record.size()));
    directory.PutI32(static_cast<std::int32_t>(record.size()));
    directory.PutU8(0x44);
    directory.PutU8(0);
    directory.PutU16(0);
    directory.PutChars(texture.name, kNameSize);
    records.PutBytes(record);
  }
  ByteWriter file;
  file.PutText("WAD2");
  file.PutI32(static_cast<std::int32_t>(textures.size()));
  file.PutI32(static_cast<std::int32_t>(kHeaderSize + records.Size()));
  file.PutBytes(records.Bytes());
  file.PutBytes(directory.Bytes());
  return file.Take();
}

Bytes WadLumpData(const WadFile& wad, const std::string& name) {
  // The first lump of that name wins, and letter case counts.
  for (const WadLump& lump : wad.lumps) {
    if (lump.Name() == name) return lump.data;
  }
  throw std::runtime_error("WAD lacks " + name);
}

}  // namespace bldosrt::test
