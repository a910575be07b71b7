#pragma once

#include <string>
#include <vector>

namespace bldosrt {

// One QuakeC patch in memory, in the order the patches were met (a linked package's patches at
// the place of its link entry). The patch compiler reads the list and may append one of its own.
struct PatchRecord {
  std::string name;  // the entry's name, at most 57 characters
  std::string text;  // the QuakeC source as the entry holds it
};

using PatchList = std::vector<PatchRecord>;

}  // namespace bldosrt
