// Speed and memory of WriteMapFile on large maps: 100,000 brushes in groups of 1,000, either
// straight in the world or all inside one brush entity (whose brushes must follow its key lines
// and precede the entities after it); axis-aligned boxes, or boxes turned about the vertical,
// whose fractional coordinates take the longer way through the number texts. The counter peak_rss_growth_kB is the growth of the
// process's peak resident memory while the map is written: it stays flat however large the map.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "mapgen/map_format.h"
#include "mapgen/map_writer.h"
#include "platform/memory_terminal.h"
#include "screen/message_log.h"
#include "support/log_text.h"
#include "support/map_builder.h"
#include "support/temp_dir.h"
#include "process_memory.h"

namespace bldosrt {
namespace {

constexpr int kBrushesPerGroup = 1000;
constexpr const char* kTextures[] = {"WALL14_5", "floor01_5", "CITY4_6", "sky4", "+0Slime", "*water1", "metal2_2",
                                     "TECH08_1"};

enum class Layout { kGrid, kTurned };

// A box of half-size 24 x 24 x 8 about `center`, turned by `angle` degrees about the vertical:
// the faces of a turned brush have irrational normals, so every point coordinate is fractional.
test::MapRecord TurnedBox(const Vector3& center, double angle, const std::string& texture) {
  const double c = std::cos(angle * std::numbers::pi / 180);
  const double s = std::sin(angle * std::numbers::pi / 180);
  std::vector<test::Face> faces;
  for (const Vector3& normal : {Vector3{c, s, 0}, Vector3{-c, -s, 0}, Vector3{-s, c, 0}, Vector3{s, -c, 0},
                                Vector3{0, 0, 1}, Vector3{0, 0, -1}}) {
    const double half = normal.z != 0 ? 8 : 24;
    faces.push_back(test::Face{normal, DotProduct(normal, center) + half, texture});
  }
  return test::Brush(std::move(faces));
}

test::MapRecord LargeMapBrush(int group, int index, Layout layout) {
  const std::string texture = kTextures[(group + index) % 8];
  const Vector3 min{(index % 100) * 64.0 - 3200, group * 64.0 - 3200, (index / 100) * 64.0};
  if (layout == Layout::kGrid) return test::BoxBrush(min, {min.x + 48, min.y + 48, min.z + 16}, texture);
  return TurnedBox({min.x + 24, min.y + 24, min.z + 8}, 7.5 * (index % 12 + 1), texture);
}

// The world's list: `groups` groups of kBrushesPerGroup brushes each, on a grid.
void PutGroups(ByteWriter& writer, int groups, Layout layout) {
  writer.PutU16(static_cast<std::uint16_t>(groups));
  for (int g = 0; g < groups; ++g) writer.PutU8(static_cast<std::uint8_t>(MapRecordKind::kGroup));
  for (int g = 0; g < groups; ++g) {
    test::PutKeyBlock(writer, "name=block");
    writer.PutU16(kBrushesPerGroup);
    for (int b = 0; b < kBrushesPerGroup; ++b) writer.PutU8(static_cast<std::uint8_t>(MapRecordKind::kBrush));
    for (int b = 0; b < kBrushesPerGroup; ++b) test::PutRecord(writer, LargeMapBrush(g, b, layout));
  }
}

test::Bytes LargeMapEntry(int brushes, bool in_entity, Layout layout) {
  ByteWriter writer;
  writer.PutBytes(test::MapHead("large"));
  test::PutKeyBlock(writer, "classname=worldspawn\r\nmessage=The large map\r\nwad=gfx/base.wad");
  if (in_entity) {
    writer.PutU16(2);
    writer.PutU8(static_cast<std::uint8_t>(MapRecordKind::kBrushEntity));
    writer.PutU8(static_cast<std::uint8_t>(MapRecordKind::kPointEntity));
    test::PutKeyBlock(writer, "classname=func_group");
  }
  PutGroups(writer, brushes / kBrushesPerGroup, layout);
  if (in_entity) test::PutKeyBlock(writer, "classname=info_player_start\r\norigin=0 0 24");
  return writer.Take();
}

using bench::ResetPeakMemory;
using bench::StatusKilobytes;

void WriteLargeMap(benchmark::State& state, bool in_entity, Layout layout) {
  const int brushes = static_cast<int>(state.range(0));
  test::TempDir dir;
  PackageEntry entry;
  {
    const test::Bytes data = LargeMapEntry(brushes, in_entity, layout);
    entry = test::WriteMapPackage(dir / "large.blx", data);
  }
  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  InitScreen(console);
  long rss_growth = 0;
  for (auto _ : state) {
    // A run writes each map into a freshly cleared working directory.
    state.PauseTiming();
    std::remove((dir / "large.map").c_str());
    bench::GiveFreshBudget(console, static_cast<std::int64_t>(std::filesystem::file_size(dir / "large.blx")));
    state.ResumeTiming();
    ResetPeakMemory();
    const long before = StatusKilobytes("VmRSS:");
    ReadStream package;
    package.Open(dir / "large.blx");
    UsedTextures used;
    CopyBudget copies;
    // A run that stops (a budget, damage) waits at its error screen for a key that no one
    // presses here: that benchmark fails with the log's last line, and the others still run.
    try {
      WriteMapFile(console, package, entry, dir / "large.map", used, copies);
    } catch (const KeyScriptExhausted&) {
      std::string log = test::LogText(console);
      if (!log.empty()) log.pop_back();  // the last line's end
      state.SkipWithError(("the run stopped: " + log.substr(log.rfind('\n') + 1)).c_str());
      break;
    }
    rss_growth = std::max(rss_growth, StatusKilobytes("VmHWM:") - before);
  }
  std::ifstream map(dir / "large.map", std::ios::binary | std::ios::ate);
  const auto map_size = static_cast<std::int64_t>(map.tellg());
  state.SetBytesProcessed(state.iterations() * map_size);
  state.counters["brushes"] = brushes;
  state.counters["map_MB"] = static_cast<double>(map_size) / 1e6;
  state.counters["peak_rss_growth_kB"] = static_cast<double>(rss_growth);
}

void BM_WorldBrushes(benchmark::State& state) { WriteLargeMap(state, false, Layout::kGrid); }
void BM_TurnedWorldBrushes(benchmark::State& state) { WriteLargeMap(state, false, Layout::kTurned); }
void BM_EntityBrushes(benchmark::State& state) { WriteLargeMap(state, true, Layout::kGrid); }

BENCHMARK(BM_WorldBrushes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedWorldBrushes)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityBrushes)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bldosrt
