#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "textures/bsp_writer.h"

namespace bldosrt {

// A compiled map to pack: its lumps, and the name in each slot of its texture lump as stored (an
// empty name for an empty slot); no names when the lump cannot be read slot by slot, and then the
// BSP is packed whole.
struct BspInput {
  BspContents contents;
  std::optional<std::vector<std::string>> slot_names;
};

// Reads a BSP file of version 29; any other version, or lumps outside the file, is a
// PackInputError naming it.
BspInput ReadBspInput(const std::string& host_path);

// The data of a BSP entry: the head with the map name, then the BSP, its texture lump left out
// (only the slot names kept) when `leave_out_textures`.
std::vector<std::uint8_t> BspEntryData(const std::string& map_name, const BspInput& bsp, bool leave_out_textures);

}  // namespace bldosrt
