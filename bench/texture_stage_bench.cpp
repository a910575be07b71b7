// BuildTextureWad and RebuildBsp on the x1 benchmark installation against copying the same bytes,
// in MB of output per second. The WAD takes every texture that the 20 maps use: the package's
// (from their temporary files) and Quake's (from the maps in id1/pak0.pak), with the animated
// frames. The BSP entries are one whose texture lump is kept and one whose lump is rebuilt from
// its list of names.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "bench_inputs.h"
#include "package/entry_extraction.h"
#include "package/run_state.h"
#include "platform/memory_terminal.h"
#include "screen/message_log.h"
#include "textures/bsp_rebuild.h"
#include "textures/texture_wad.h"

namespace bldosrt::bench {
namespace {

// The run as far as the WAD: the package's textures in their temporary files and the texture
// list, and the names that the written maps use.
struct TextureRun {
  MemoryTerminal terminal;
  Crt crt{terminal};
  Console console{crt};
  RunContext run{console};
  RunState state;
  ReadStream package;
  std::string out;  // where the benchmarks write
};

TextureRun& Run() {
  static const std::unique_ptr<TextureRun> made = [] {
    const X1Inputs& x1 = X1();
    auto run = std::make_unique<TextureRun>();
    std::filesystem::current_path(x1.installation.root);  // BLDOSRT.TEX is read from here
    run->run.QuakeDirectory = x1.installation.quake;
    run->package.Open(x1.Package());
    run->run.package.PackageStream = &run->package;
    GiveFreshBudget(run->console, run->package.Size());
    std::vector<PackageEntry> entries = x1.Entries(EntryType::kTextureDef);
    for (const PackageEntry& map : x1.Entries(EntryType::kMap)) entries.push_back(map);
    ExtractEntries(run->run, run->state, entries);
    run->out = x1.dir / "out";
    std::filesystem::create_directories(run->out);
    return run;
  }();
  return *made;
}

std::int64_t FileBytes(const std::string& path) { return static_cast<std::int64_t>(std::filesystem::file_size(path)); }

void BM_BuildTextureWad(benchmark::State& state) {
  TextureRun& run = Run();
  const std::string path = run.out + "/Brimlock.wad";
  for (auto _ : state) {
    RemoveUntimed(state, path);
    FreshBudgetUntimed(state, run.console, run.package.Size());
    BuildTextureWad(run.console, run.run.texture_list, run.run.QuakeDirectory, path, run.run.used_textures);
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
  state.counters["textures"] = static_cast<double>(run.run.used_textures.size());
}

void BM_WadCopyFloor(benchmark::State& state) {
  TextureRun& run = Run();
  const std::string path = run.out + "/Brimlock.wad";
  BuildTextureWad(run.console, run.run.texture_list, run.run.QuakeDirectory, path, run.run.used_textures);
  for (auto _ : state) {
    RemoveUntimed(state, run.out + "/copy.wad");
    CopyFile(path, run.out + "/copy.wad");
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
}

// The BSP entries of the package: the first keeps its texture lump, the second leaves it out.
PackageEntry BspEntry(bool left_out) { return X1().Entries(EntryType::kBspFile)[left_out ? 1 : 0]; }

void RebuildEntry(TextureRun& run, const PackageEntry& entry, const std::string& path) {
  run.package.Seek(entry.offset);
  RebuildBsp(run.console, run.run.texture_list, run.run.QuakeDirectory, run.package, path);
}

void RebuildBench(benchmark::State& state, bool left_out) {
  TextureRun& run = Run();
  const std::string path = run.out + "/map.bsp";
  const PackageEntry entry = BspEntry(left_out);
  for (auto _ : state) {
    RemoveUntimed(state, path);
    FreshBudgetUntimed(state, run.console, run.package.Size());
    RebuildEntry(run, entry, path);
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
}

void CopyFloor(benchmark::State& state, bool left_out) {
  TextureRun& run = Run();
  const std::string path = run.out + "/map.bsp";
  RebuildEntry(run, BspEntry(left_out), path);
  for (auto _ : state) {
    RemoveUntimed(state, run.out + "/copy.bsp");
    CopyFile(path, run.out + "/copy.bsp");
  }
  state.SetBytesProcessed(state.iterations() * FileBytes(path));
}

void BM_RebuildBspKept(benchmark::State& state) { RebuildBench(state, false); }
void BM_BspKeptCopyFloor(benchmark::State& state) { CopyFloor(state, false); }
void BM_RebuildBspLeftOut(benchmark::State& state) { RebuildBench(state, true); }
void BM_BspLeftOutCopyFloor(benchmark::State& state) { CopyFloor(state, true); }

BENCHMARK(BM_BuildTextureWad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WadCopyFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuildBspKept)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BspKeptCopyFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuildBspLeftOut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BspLeftOutCopyFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bldosrt::bench
