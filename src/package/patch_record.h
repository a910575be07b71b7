#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bldosrt {

// The largest QuakeC patch entry the run takes, and the longest patch name it keeps.
inline constexpr std::int32_t kMaxPatchSize = 65455;
inline constexpr std::size_t kMaxPatchName = 57;

// One QuakeC patch in memory, in the order the patches were met (a linked package's patches at
// the place of its link entry). The patch compiler reads the list and may append one of its own.
struct PatchRecord {
  std::string name;  // the entry's name, at most 57 characters
  std::string text;  // the QuakeC source as the entry holds it
};

using PatchList = std::vector<PatchRecord>;

}  // namespace bldosrt
