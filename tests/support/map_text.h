#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mapgen/geometry.h"

namespace bldosrt::test {

// A .map text read as a map compiler reads it, written here independently of the packer: for the
// round trips, which compare a mapper's source with the .map that the run-time writes from the
// package made of it.

struct TextFace {
  std::array<Vector3, 3> points;
  std::string texture;
  bool valve = false;
  // A standard face's numbers, or a Valve face's rotation and scales.
  double x_offset = 0, y_offset = 0, rotation = 0, x_scale = 1, y_scale = 1;
  // A Valve face's axes with their offsets.
  Vector3 u_axis, v_axis;
  double u_offset = 0, v_offset = 0;
};

struct TextBrush {
  std::vector<TextFace> faces;
};

struct TextEntity {
  std::vector<std::pair<std::string, std::string>> keys;  // as written between the quotes
  std::vector<TextBrush> brushes;
};

// Comments "//" to the end of the line; quoted strings may hold \" escapes. Throws on what does
// not read.
std::vector<TextEntity> ParseMapText(std::string_view text);

}  // namespace bldosrt::test
