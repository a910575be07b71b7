#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mapgen/geometry.h"
#include "mapgen/map_records.h"
#include "mapgen/map_walk.h"

namespace bldosrt {

// The parameters of a Duplicator record, from its key block. A value that does not read leaves
// its default.
struct DuplicatorParameters {
  double angle = 0;       // "angle": degrees of rotation per copy about the vertical through origin
  Vector3 origin;         // "origin": the point about which copies are rotated and mirrored
  Vector3 offset;         // "offset": translation per copy
  std::int16_t count = 1;  // "count": number of copies
  std::string sym;        // "sym": mirror axes, one per bit of the copy number, at most 7
};
inline constexpr std::size_t kMaxSymLength = 7;

// Splits the key text into pairs: the key runs to the next "=", the value from there to the next
// CR (a LF right after it is skipped); parsing stops where no "=" follows. Keys are compared
// ignoring letter case; other keys are ignored.
DuplicatorParameters ParseDuplicatorParameters(std::string_view text);

// The Duplicator writer: reads the Duplicator record at the stream position and writes `count`
// transformed copies of the other records of its list (the one whose count stands at
// `list_start`) to the same outputs, duplicators excepted. Copy k adds to the chain: its mirrors
// in the order of sym, the rotation by k times the angle, the translation by k times the offset,
// behind the nodes of outer duplicators. The chain is as before when it returns. Every record that
// the copies walk and every byte they write counts against the run's CopyBudget (map_walk.h);
// past its limits the run stops with kTooManyCopies.
void WriteDuplicator(MapWalk& walk, RecordOutputs outputs, std::int64_t list_start, TransformChain& chain);

}  // namespace bldosrt
