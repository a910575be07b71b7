/*
 * Converts WAD2 headers and directory entries between structs and their bytes. Fields pass in file
 * order with no seeking, so each reader and its writer must list them in the same sequence and
 * widths.
 */
#include "textures/wad_layout.h"

#include "platform/char_arrays.h"
#include "textures/miptex.h"

namespace bldosrt {

// These sums repeat the field widths used below, so a changed size constant stops the build until
// the two agree.
static_assert(4 + 4 + 4 == kWadHeaderSize);
static_assert(4 + 4 + 4 + 1 + 1 + 2 == kWadEntryNameOffset);
static_assert(kWadEntryNameOffset + kWadNameSize == kWadEntrySize);
// A lump's directory name is the name in its mip texture header.
static_assert(kWadNameSize == kMiptexNameSize);

WadHeader ReadWadHeader(ByteReader& reader) {
  WadHeader header;
  header.magic.resize(kWadMagic.size());
  reader.ReadBytes(header.magic.data(), header.magic.size());
  header.lump_count = reader.ReadI32();
  header.directory_offset = reader.ReadI32();
  return header;
}

void WriteWadHeader(ByteWriter& writer, const WadHeader& header) {
  writer.PutChars(header.magic, kWadMagic.size());
  writer.PutI32(header.lump_count);
  writer.PutI32(header.directory_offset);
}

// The fields are returned as stored; judging the type, compression or offset is left to the
// caller.
WadEntry ReadWadEntry(ByteReader& reader) {
  WadEntry entry;
  entry.offset = reader.ReadI32();
  entry.disk_size = reader.ReadI32();
  entry.size = reader.ReadI32();
  entry.type = reader.ReadU8();
  entry.compression = reader.ReadU8();
  entry.padding = reader.ReadU16();
  reader.ReadBytes(entry.name.data(), entry.name.size());
  return entry;
}

void WriteWadEntry(ByteWriter& writer, const WadEntry& entry) {
  writer.PutI32(entry.offset);
  writer.PutI32(entry.disk_size);
  writer.PutI32(entry.size);
  writer.PutU8(entry.type);
  writer.PutU8(entry.compression);
  writer.PutU16(entry.padding);
  // The view is given its length because a 16-character name has no 0 byte to end it.
  writer.PutChars(std::string_view(entry.name.data(), entry.name.size()), entry.name.size());
}

std::string WadEntryName(const WadEntry& entry) { return CharsToString(entry.name); }

// Both sizes are equal as nothing is compressed; compression and padding keep their default of 0.
WadEntry MipTextureEntry(std::int32_t offset, std::int32_t size, std::string_view name) {
  WadEntry entry;
  entry.offset = offset;
  entry.disk_size = size;
  entry.size = size;
  entry.type = kMipTextureType;
  StringToChars(name, entry.name);
  return entry;
}

}  // namespace bldosrt
