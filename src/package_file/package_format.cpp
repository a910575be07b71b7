/*
 * Converts the package header and directory records between little-endian bytes and structs.
 * Reading and writing go through the same fields in the same order, one with a ByteReader and one
 * with a ByteWriter, so a layout change must be made on both sides.
 */
#include "package_file/package_format.h"

#include "platform/byte_cursor.h"
#include "platform/char_arrays.h"

namespace bldosrt {
namespace {

std::string FixedChars(ByteReader& reader, std::size_t size) {
  // Starts at full width because the read fills it in place; CharsToString then cuts at the first
  // 0.
  std::string field(size, '\0');
  reader.ReadBytes(field.data(), size);
  return CharsToString(field);
}

}  // namespace

PackageHeader ReadPackageHeader(std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes);
  PackageHeader header;
  reader.ReadBytes(reinterpret_cast<std::uint8_t*>(header.magic.data()), header.magic.size());
  header.directory_offset = reader.ReadI32();
  header.directory_size = reader.ReadI32();
  return header;
}

PackageEntry ReadPackageEntry(std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes);
  PackageEntry entry;
  entry.name = FixedChars(reader, kEntryNameSize);  // 0
  entry.type = reader.ReadU16();                    // 52
  // Keeps the next read at 56. The writer puts 0 here, so these two bytes do not survive a read
  // and rewrite.
  reader.Skip(2);                                   // 54: not read
  entry.offset = reader.ReadI32();                  // 56
  entry.size = reader.ReadI32();                    // 60
  return entry;
}

std::vector<std::uint8_t> WritePackageHeader(const PackageHeader& header) {
  ByteWriter writer;
  writer.PutChars(std::string_view(header.magic.data(), header.magic.size()), 4);
  writer.PutI32(header.directory_offset);
  writer.PutI32(header.directory_size);
  return writer.Take();
}

std::vector<std::uint8_t> WritePackageEntry(const PackageEntry& entry) {
  ByteWriter writer;
  writer.PutChars(entry.name, kEntryNameSize);
  writer.PutU16(entry.type);
  writer.PutU16(0);
  writer.PutI32(entry.offset);
  writer.PutI32(entry.size);
  return writer.Take();
}

}  // namespace bldosrt
