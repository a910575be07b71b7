#pragma once

#include <string>

namespace bldosrt::test {

// The shape of a large package: `maps` maps named "lmap0000", "lmap0001", ..., each a world of
// `brushes` boxes on a grid in groups of at most 1,000, with a texture definition for their one
// texture. No map has a BSP file, so every one is to be rebuilt.
struct LargePackage {
  int maps = 320;
  int brushes = 1000;
};

// Writes the package to the host path, one map at a time, so that memory stays small however
// large it gets.
void WriteLargePackage(const std::string& host_path, const LargePackage& shape);

// The name of the map with that number: "lmap" and four digits.
std::string LargePackageMapName(int number);

}  // namespace bldosrt::test
