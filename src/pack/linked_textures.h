#pragma once

#include <set>
#include <string>
#include <vector>

namespace bldosrt {

// The textures that the packages linked from a package define, by their names in lower case:
// the run reads every linked package's textures before it writes a map, so a map may use them.
// The linked packages are looked for beside the package at `output` (a host path), as the run
// looks for them, and their own links are followed, each package once; one that is not there
// adds nothing.
std::set<std::string> LinkedPackageTextures(const std::string& output, const std::vector<std::string>& links);

}  // namespace bldosrt
