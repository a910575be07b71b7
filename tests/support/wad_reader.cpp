/*
 * Reads WAD files into memory for tests and builds them from mip textures. Reading goes from the
 * header to the directory and on to each lump's bytes, and each range is checked against the
 * file's size before it is used, so a bad one ends in an exception. Building fills separate
 * buffers for records and directory, because the header, which comes first, states where the
 * directory starts.
 */
#include "support/wad_reader.h"

#include <span>
#include <stdexcept>

#include "platform/byte_cursor.h"

namespace bldosrt::test {
namespace {

// The sum is made in 64 bits, so a 32-bit offset and length cannot wrap around and pass.
bool Inside(const Bytes& file, std::int64_t start, std::int64_t length) {
  return start >= 0 && length >= 0 && start + length <= static_cast<std::int64_t>(file.size());
}

WadLump ReadEntry(const Bytes& file, std::size_t at) {
  ByteReader reader(std::span<const std::uint8_t>(file).subspan(at, kWadEntrySize));
  WadLump lump;
  static_cast<WadEntry&>(lump) = ReadWadEntry(reader);
  if (!Inside(file, lump.offset, lump.disk_size)) throw std::runtime_error("WAD lump outside the file");
  lump.data.assign(file.begin() + lump.offset, file.begin() + lump.offset + lump.disk_size);
  return lump;
}

}  // namespace

WadFile ReadWad(const Bytes& file) {
  if (file.size() < kWadHeaderSize) throw std::runtime_error("WAD shorter than its header");
  ByteReader reader(file);
  WadFile wad;
  static_cast<WadHeader&>(wad) = ReadWadHeader(reader);
  // A negative lump count gives a negative length, which Inside refuses. Passing here also keeps
  // the subspan in ReadEntry within the file.
  if (!Inside(file, wad.directory_offset, static_cast<std::int64_t>(wad.lump_count) * kWadEntrySize)) {
    throw std::runtime_error("WAD directory outside the file");
  }
  for (std::int32_t i = 0; i < wad.lump_count; ++i) {
    wad.lumps.push_back(ReadEntry(file, static_cast<std::size_t>(wad.directory_offset) + kWadEntrySize * i));
  }
  return wad;
}

Bytes WadFileData(const std::vector<Miptex>& textures) {
  ByteWriter records;
  ByteWriter directory;
  for (const Miptex& texture : textures) {
    const Bytes record = MiptexRecord(texture);
    // The entry is written before its record is appended, while records.Size() is still the
    // record's start: the first gets kWadHeaderSize + 0.
    WriteWadEntry(directory, MipTextureEntry(static_cast<std::int32_t>(kWadHeaderSize + records.Size()),
                                             static_cast<std::int32_t>(record.size()), texture.name));
    records.PutBytes(record);
  }
  ByteWriter file;
  WriteWadHeader(file, WadHeader{std::string(kWadMagic), static_cast<std::int32_t>(textures.size()),
                                 static_cast<std::int32_t>(kWadHeaderSize + records.Size())});
  file.PutBytes(records.Bytes());
  file.PutBytes(directory.Bytes());
  return file.Take();
}

Bytes WadLumpData(const WadFile& wad, const std::string& name) {
  for (const WadLump& lump : wad.lumps) {
    // Letter case counts, and the first of several lumps of one name wins.
    if (lump.Name() == name) return lump.data;
  }
  throw std::runtime_error("WAD lacks " + name);
}

}  // namespace bldosrt::test
