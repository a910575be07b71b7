// Time, peak memory and disk of extracting the packages that once made the run-time hang or run
// out of memory or disk (tests/support/hostile_packages.h): the largest texture count, many
// patches over one area, one texture named 32,767 times, and many temporary textures in one
// directory. Each iteration extracts the package into a freshly emptied working directory; the
// counters give the growth of the peak resident memory while it does, and what the working
// directory holds afterwards (the temporary textures are still there, as before a run's end).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "install/names.h"
#include "package/entry_extraction.h"
#include "package/work_directory.h"
#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"
#include "support/hostile_packages.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "process_memory.h"

namespace bldosrt {
namespace {

using bench::ResetPeakMemory;
using bench::StatusKilobytes;

struct DiskUse {
  double files = 0;
  double bytes = 0;      // the files' sizes
  double allocated = 0;  // the blocks the file system gave them
};

DiskUse MeasureTree(const std::string& host_path) {
  DiskUse use;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(host_path, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    struct stat info;
    if (lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    ++use.files;
    use.bytes += static_cast<double>(info.st_size);
    use.allocated += static_cast<double>(info.st_blocks) * 512;
  }
  return use;
}

void ExtractHostile(benchmark::State& state, const test::Bytes& package) {
  test::TempDir dir;
  test::ScopedChdir chdir(dir.Path());
  test::MakeDirs(dir / "quake/id1");
  test::WriteFile(dir / "BLDOSRT.TEX", test::TextureListFile({}));
  test::WriteFile(dir / "hostile.blx", package);
  long rss_growth = 0;
  DiskUse use;
  for (auto _ : state) {
    state.PauseTiming();
    MemoryTerminal terminal;
    terminal.PushKeys({27});
    Crt crt(terminal);
    Console console(crt);
    InitScreen(console);
    ClearDirectory(console, dir / "quake/BrlkExec/");
    auto run = std::make_unique<RunContext>(console);
    run->QuakeDirectory = dir / "quake";
    RunState run_state;
    ResetPeakMemory();
    const long before = StatusKilobytes("VmRSS:");
    state.ResumeTiming();
    try {
      OpenCommandLinePackage(console, run->package, dir / "hostile");
      LowerCaseAscii(run->package.PackageName);
      run_state.ProcessedPackages.insert(run->package.PackageName);
      ExtractEntries(*run, run_state, run->package.PackageDirectory);
    } catch (const EndRunRequest&) {
      // A refused package ends at its fatal error.
    }
    state.PauseTiming();
    rss_growth = std::max(rss_growth, StatusKilobytes("VmHWM:") - before);
    use = MeasureTree(dir / "quake/BrlkExec");
    run.reset();
    state.ResumeTiming();
  }
  state.counters["package_kB"] = static_cast<double>(package.size()) / 1e3;
  state.counters["peak_rss_growth_kB"] = static_cast<double>(rss_growth);
  state.counters["files"] = use.files;
  state.counters["file_bytes_kB"] = use.bytes / 1e3;
  state.counters["disk_allocated_kB"] = use.allocated / 1e3;
}

void BM_LargestTextureCount(benchmark::State& state) { ExtractHostile(state, test::LargestTextureCountPackage()); }
void BM_SharedPatchArea(benchmark::State& state) {
  ExtractHostile(state, test::SharedPatchAreaPackage(static_cast<std::int32_t>(state.range(0))));
}
void BM_RepeatedTexture(benchmark::State& state) {
  ExtractHostile(state, test::RepeatedTexturePackage(static_cast<std::int32_t>(state.range(0))));
}
void BM_ManyTextures(benchmark::State& state) {
  ExtractHostile(state, test::ManyTexturesPackage(static_cast<std::int32_t>(state.range(0))));
}

BENCHMARK(BM_LargestTextureCount)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SharedPatchArea)->Arg(1023)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RepeatedTexture)->Arg(32767)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManyTextures)->Arg(1023)->Arg(16384)->Arg(32766)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace bldosrt
