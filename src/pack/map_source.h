#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mapgen/geometry.h"  // Vector3

namespace bldosrt {

struct SourceFace {
  Vector3 normal;            // unit normal along (p0 - p1) x (p2 - p1)
  double distance = 0;       // normal . p1
  std::string texture;       // as written in the .map (at most 15 characters, else PackInputError)
  double x_offset = 0, y_offset = 0, rotation = 0, x_scale = 1, y_scale = 1;  // standard numbers (Valve reduced)
  bool approximated = false; // a sheared Valve face
  bool valve = false;        // its numbers come from Valve 220 axes
  int line = 0;
};

struct SourceBrush {
  std::vector<SourceFace> faces;
  int line = 0;
};

struct SourceEntity {
  std::vector<std::pair<std::string, std::string>> keys;  // file order; wad, mapversion, _tb_* already left out
  std::vector<SourceBrush> brushes;
  int line = 0;
};

struct SourceMap {
  std::vector<SourceEntity> entities;  // worldspawn first
  std::string wad;                     // worldspawn's "wad" value as written, "" when none
  int approximated_faces = 0;
};

// Reads a whole .map text; throws PackInputError (file, line) for what does not parse, a brush
// of fewer than 4 faces, a degenerate face, a texture name over 15 characters.
SourceMap ReadMapSource(std::string_view text, const std::string& file_name);

}  // namespace bldosrt
