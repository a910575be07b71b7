#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/byte_cursor.h"

namespace bldosrt {

// WAD2: a 12-byte header, the lumps, then a directory of one 32-byte entry for each lump.
inline constexpr std::string_view kWadMagic = "WAD2";
inline constexpr std::size_t kWadHeaderSize = 12;
inline constexpr std::size_t kWadEntrySize = 32;
inline constexpr std::size_t kWadEntryNameOffset = 16;
inline constexpr std::size_t kWadNameSize = 16;
// The lump type of a mip texture, the only type gfx/Brimlock.wad holds.
inline constexpr std::uint8_t kMipTextureType = 0x44;
// A name of the used set as gfx/Brimlock.wad takes it: at most 23 characters before the
// directory keeps the first 16.
inline constexpr std::size_t kMaxWadName = 23;

struct WadHeader {
  std::string magic;                   // 0: "WAD2"
  std::int32_t lump_count = 0;         // 4: entries in the directory
  std::int32_t directory_offset = 0;   // 8: file offset of the directory
};

// Reads the 12 header bytes; a short block leaves the reader failed.
WadHeader ReadWadHeader(ByteReader& reader);
void WriteWadHeader(ByteWriter& writer, const WadHeader& header);

// One directory entry.
struct WadEntry {
  std::int32_t offset = 0;                 // 0: file offset of the lump
  std::int32_t disk_size = 0;              // 4: its size in the file
  std::int32_t size = 0;                   // 8: its size uncompressed
  std::uint8_t type = 0;                   // 12: kMipTextureType for a mip texture
  std::uint8_t compression = 0;            // 13: 0 for none
  std::uint16_t padding = 0;               // 14
  std::array<char, kWadNameSize> name{};   // 16: ended by a 0 byte unless all 16 are used
};

// Reads the 32 bytes of an entry; a short block leaves the reader failed.
WadEntry ReadWadEntry(ByteReader& reader);
void WriteWadEntry(ByteWriter& writer, const WadEntry& entry);

// The entry's name up to its first 0 byte.
std::string WadEntryName(const WadEntry& entry);

// The entry of an uncompressed mip texture of `size` bytes at `offset`; a name longer than the
// field keeps its first 16 characters.
WadEntry MipTextureEntry(std::int32_t offset, std::int32_t size, std::string_view name);

}  // namespace bldosrt
