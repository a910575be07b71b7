#pragma once

#include <map>
#include <string>
#include <vector>

#include "textures/texture_lump_writer.h"

namespace bldosrt {

// The textures of a Quake WAD2 file (its lumps of type 0x44, uncompressed), by their names in
// lower case; the record keeps its header as stored.
struct WadTextures {
  std::string path;
  std::map<std::string, TextureRecord> by_name;
};

// Reads a WAD2 file; one that is not WAD2, or whose directory or textures lie outside it, is a
// PackInputError naming it.
WadTextures ReadWadTextures(const std::string& host_path);

}  // namespace bldosrt
