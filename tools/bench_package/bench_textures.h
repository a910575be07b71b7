#pragma once

#include <string>
#include <vector>

#include "support/package_builder.h"

namespace bldosrt::bench {

// One of Quake's maps in the benchmark's Quake directory, by the textures of its texture lump.
struct QuakeMapTextures {
  std::string map;
  std::vector<test::Miptex> textures;
};

// The Quake maps of the benchmark's id1/pak0.pak: the same at every scale. Their texture names
// are Quake's kind of names (city2_1, sky4, *water0, +0button...), from 64 x 64 to 256 x 128.
std::vector<QuakeMapTextures> BenchQuakeMaps();

// The textures that the package defines: 200 per scale step, from 64 x 64 to 256 x 256, with
// names of their own, a few animated families and liquids among them, and a few that redefine
// one of Quake's textures (the package's copy then wins).
std::vector<test::Miptex> BenchPackageTextures(int scale);

}  // namespace bldosrt::bench
