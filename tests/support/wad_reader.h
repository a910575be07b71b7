#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/package_builder.h"

namespace bldosrt::test {

// One directory entry of a WAD2 file with the bytes it points at.
struct WadLump {
  std::int32_t offset = 0;
  std::int32_t size = 0;
  std::int32_t disk_size = 0;
  std::uint8_t type = 0;
  std::uint8_t compression = 0;
  std::uint16_t padding = 0;
  std::string name_field;  // all 16 bytes, 0 bytes included
  Bytes data;              // `size` bytes from `offset`

  // The name up to its first 0 byte.
  std::string Name() const;
};

struct WadFile {
  std::string magic;
  std::int32_t lump_count = 0;
  std::int32_t directory_offset = 0;
  std::vector<WadLump> lumps;
};

// Reads a WAD2 file; throws when the header or directory points outside the file.
WadFile ReadWad(const Bytes& file);

// A WAD2 file of mip textures as gfx/Brimlock.wad holds them: the header, the records, then the
// directory.
Bytes WadFileData(const std::vector<Miptex>& textures);

// The data of the lump of that name; throws when the WAD lacks it.
Bytes WadLumpData(const WadFile& wad, const std::string& name);

}  // namespace bldosrt::test
