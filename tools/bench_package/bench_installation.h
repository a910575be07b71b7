#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bldosrt::bench {

// The size of a benchmark package. Scale 1 holds 20 maps of 5,000 brushes, 200 textures, 10 BSP
// entries of about 1 MB (half with their texture lump left out), 20 QuakeC patches of about
// 20 KB and a description; each further scale step adds as many maps, textures and BSP entries.
// The patches stay 20 at every scale: a program's globals are numbered in 16 bits, and 20 such
// patches already take some 20,000 of the 65,535. Above x16 (more maps than one package's
// directory and 32-bit offsets can hold) the package keeps its textures and first 160 maps and
// links further packages of 320 maps each, bench2.blx, bench3.blx and so on.
struct BenchScale {
  int scale = 1;
  int maps = 20;
  std::size_t brushes_per_map = 5000;
  int bsps = 10;
  int textures = 200;
  int textures_per_entry = 20;
  int patches = 20;
  std::size_t patch_bytes = 20000;
};
BenchScale ScaleOf(int scale);

// A whole installation as a player has it, ready for `bldosrt bench` in `root`: BL.BAT naming the
// Quake and tool directories, BLDOSRT.TEX made from the Quake maps, an empty BLDOSRT~.BAT and the
// package bench.blx; quake/ with an engine stand-in and id1/pak0.pak (the base progs.dat, which
// fteqcc compiles from the QuakeC written here, and Quake's maps); tools/ with a qbsp stand-in.
struct BenchInstallation {
  std::string root;
  std::string quake;                // the Quake directory
  std::string package = "bench";    // the command-line argument
  std::vector<std::string> inputs;  // every file that a run reads, as host paths
  std::size_t maps = 0, brushes = 0, faces = 0, textures = 0, bsps = 0, patches = 0;
  std::size_t patch_lines = 0;
};

// Writes the installation for `scale` into `root` (which is created); the same bytes every time.
// Throws std::runtime_error when fteqcc cannot compile the base program or a file cannot be written.
BenchInstallation WriteBenchInstallation(const std::string& root, const BenchScale& scale);

// The base progs.dat: the base program compiled by fteqcc in `scratch` (created), with no
// optimisation, so that every definition stays, as in Quake's own progs.dat.
std::vector<std::uint8_t> CompileBaseProgram(const std::string& scratch);

}  // namespace bldosrt::bench
