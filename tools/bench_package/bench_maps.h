#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/package_builder.h"

namespace bldosrt::bench {

// What a generated map holds, for the benchmark's report.
struct BenchMapCounts {
  std::size_t brushes = 0;     // Brush records stored
  std::size_t faces = 0;       // faces of those brushes
  std::size_t entities = 0;    // point and brush entities, the world included
  std::size_t duplicators = 0;
  std::size_t groups = 0;
};

// A map entry's data in the editor's binary form: the world with rooms of about a hundred brushes
// each (groups holding axial boxes, boxes and columns turned about the vertical, ramps with
// slanted faces), lights, monsters, items and doors, and in some rooms a duplicator that rotates
// or mirrors a few pillars and a light about the room's centre. `textures` are the names the
// faces take, in the letter case given. The same seed gives the same bytes. Without
// `duplicators` the pillars stand once, as the same groups without their duplicator record.
test::Bytes BenchMapEntry(std::string_view name, std::size_t brushes, const std::vector<std::string>& textures,
                          std::uint64_t seed, BenchMapCounts* counts = nullptr, bool duplicators = true);

}  // namespace bldosrt::bench
