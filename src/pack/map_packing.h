#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapgen/map_record_writer.h"
#include "pack/map_source.h"

namespace bldosrt {

// The map tree of a map source: the world entity is a BrushEntity whose children are the world's
// brushes, then every other entity in file order, a PointEntity for one without brushes and a
// BrushEntity with its own Brush children otherwise. Key blocks hold the keys in file order as
// key=value lines; a key that holds "=" or a line end, or a value that holds a line end, cannot
// be written so and is a PackInputError at its entity's line.
MapRecordNode MapTreeOf(const SourceMap& map, const std::string& file_name);

// The data of the map entry; a map that the binary form cannot hold is a PackInputError.
std::vector<std::uint8_t> MapEntryDataOf(const std::string& map_name, const SourceMap& map,
                                         const std::string& file_name);

// The texture names of the map's faces in the order first used, each once (letter case ignored).
std::vector<std::string> MapTextureNames(const SourceMap& map);

}  // namespace bldosrt
