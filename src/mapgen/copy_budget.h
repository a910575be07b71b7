#pragma once

#include <cstdint>
#include <string_view>

namespace bldosrt {

// What the copies of duplicators have cost over the whole run, over all maps of all packages.
// Duplicators multiply: three nested ones of count 32,767 in a package of a few hundred bytes
// ask for 3.5 x 10^13 brushes. Real levels stay far below the limits (a stair of 64 steps in a
// row of 32 is 2,048 copies, and the map tools take a few thousand brushes per map), so past
// either limit the run stops with kTooManyCopies instead of writing without end.
struct CopyBudget {
  std::int64_t records = 0;  // records that copies handed to their writers, at any depth
  std::int64_t bytes = 0;    // .map text that copies wrote
};

// A copied record counts each time a copy walks it, also where the walk writes nothing of it
// (the pass for brushes reads the entities past); the text counts as it is written.
inline constexpr std::int64_t kMaxCopiedRecords = 262144;
inline constexpr std::int64_t kMaxCopiedBytes = 64 << 20;
inline constexpr std::string_view kTooManyCopies = "Invalid datas : too many duplicator copies";

}  // namespace bldosrt
