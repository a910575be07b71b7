#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/package_builder.h"
#include "textures/wad_layout.h"

namespace bldosrt::test {

// One directory entry of a WAD2 file with the bytes it points at.
struct WadLump : WadEntry {
  Bytes data;  // `disk_size` bytes from `offset`

  // The name up to its first 0 byte.
  std::string Name() const { return WadEntryName(*this); }
  // All 16 bytes of the name, 0 bytes included.
  std::string NameField() const { return std::string(name.begin(), name.end()); }
};

struct WadFile : WadHeader {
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
