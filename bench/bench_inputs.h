#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_package/bench_installation.h"
#include "package_file/package_format.h"
#include "screen/message_log.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt::bench {

// The x1 benchmark installation, written once per process into a temporary directory that goes
// when the process ends, with the directory of its package.
struct X1Inputs {
  test::TempDir dir;
  BenchInstallation installation;
  std::vector<PackageEntry> entries;

  std::string Package() const { return installation.root + "/" + installation.package + ".blx"; }
  // The entries of one type, in directory order.
  std::vector<PackageEntry> Entries(EntryType type) const;
};
const X1Inputs& X1();

// Numbers as the faces of the benchmark maps carry them: the coordinates of the three points of
// axial and turned planes, and the texture numbers; the same every time.
std::vector<double> FaceLineNumbers(std::size_t count);
// Coordinates as rewritten "origin" keys carry them: whole numbers and turned positions.
std::vector<double> OriginNumbers(std::size_t count);

// Copies a file in 64 KB blocks: the floor of the stages that copy bytes.
void CopyFile(const std::string& from, const std::string& to);
// Removes a file outside the timing: a run writes into a freshly cleared working directory, so
// each iteration writes a new file rather than cutting the last one's pages away.
void RemoveUntimed(benchmark::State& state, const std::string& path);
// Gives the console the fresh output budget of a new run that has read `input_bytes` (its
// package): every iteration stands for one run, and the budget of one console would otherwise add
// up the writes of all of them.
void GiveFreshBudget(Console& console, std::int64_t input_bytes = 0);
// The same, untimed.
void FreshBudgetUntimed(benchmark::State& state, Console& console, std::int64_t input_bytes = 0);
// Writes bytes to a file in 64 KB blocks.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace bldosrt::bench
