// Writes a benchmark installation: `make_bench_package DIRECTORY [SCALE]` (scale 1, 4, 16...).
// `bldosrt bench` run in DIRECTORY then unpacks a package of 20 x SCALE maps of 5,000 brushes,
// 200 x SCALE textures, 10 x SCALE BSP files and 20 QuakeC patches. fteqcc must be installed: it
// compiles the base program of the Quake directory. The same scale gives the same bytes.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench_package/bench_installation.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_bench_package DIRECTORY [SCALE]\n");
    return 2;
  }
  const int scale = argc > 2 ? std::atoi(argv[2]) : 1;
  if (scale < 1 || scale > 64) {
    std::fprintf(stderr, "make_bench_package: the scale is a whole number from 1 to 64\n");
    return 2;
  }
  try {
    const auto installation = bldosrt::bench::WriteBenchInstallation(argv[1], bldosrt::bench::ScaleOf(scale));
    std::printf("x%d written to %s: %zu maps of %zu brushes (%zu faces), %zu textures, %zu BSP files, "
                "%zu patches of %zu lines\n",
                scale, installation.root.c_str(), installation.maps, installation.brushes / installation.maps,
                installation.faces, installation.textures, installation.bsps, installation.patches,
                installation.patch_lines);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_bench_package: %s\n", error.what());
    return 1;
  }
  return 0;
}
