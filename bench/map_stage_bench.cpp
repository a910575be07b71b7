// The .map writer on a map of the x1 benchmark package (5,000 brushes, a third of their faces
// turned) against two floors, each in MB of the same .map text per second: writing the finished
// bytes to a file, and formatting the same numbers with std::to_chars (5 decimals) into the same
// lines and writing those.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <sstream>

#include "bench_inputs.h"
#include "mapgen/map_writer.h"
#include "platform/memory_terminal.h"
#include "platform/streams.h"
#include "screen/message_log.h"

namespace bldosrt::bench {
namespace {

// One line of a written .map: a face line by its numbers and texture, any other line as text.
struct MapLine {
  bool face = false;
  std::string text;                 // the texture name of a face line
  std::array<double, 14> numbers{};  // three points, then the five texture numbers
};

struct WrittenMap {
  test::TempDir dir;
  PackageEntry entry;
  std::vector<std::uint8_t> bytes;
  std::vector<MapLine> lines;
};

void WriteMap(const std::string& path, const PackageEntry& entry) {
  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  ReadStream package;
  package.Open(X1().Package());
  UsedTextures used;
  CopyBudget copies;
  WriteMapFile(console, package, entry, path, used, copies);
}

std::vector<MapLine> ParseLines(const std::string& text) {
  std::vector<MapLine> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    MapLine parsed;
    if (line.rfind("  ( ", 0) == 0) {
      parsed.face = true;
      std::istringstream fields(line);
      std::string paren;
      for (int point = 0; point < 3; ++point) {
        fields >> paren >> parsed.numbers[3 * point] >> parsed.numbers[3 * point + 1] >>
            parsed.numbers[3 * point + 2] >> paren;
      }
      fields >> parsed.text;
      for (int k = 9; k < 14; ++k) fields >> parsed.numbers[k];
    } else {
      parsed.text = line;
    }
    lines.push_back(std::move(parsed));
  }
  return lines;
}

const WrittenMap& Map() {
  static const std::unique_ptr<WrittenMap> map = [] {
    auto written = std::make_unique<WrittenMap>();
    written->entry = X1().Entries(EntryType::kMap).front();
    WriteMap(written->dir / "map.map", written->entry);
    written->bytes = test::ReadFile(written->dir / "map.map");
    written->lines = ParseLines(std::string(written->bytes.begin(), written->bytes.end()));
    return written;
  }();
  return *map;
}

void BM_MapWriter(benchmark::State& state) {
  const WrittenMap& map = Map();
  for (auto _ : state) {
    RemoveUntimed(state, map.dir / "out.map");
    WriteMap(map.dir / "out.map", map.entry);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * map.bytes.size()));
  state.counters["map_MB"] = static_cast<double>(map.bytes.size()) / 1e6;
}

// The same .map text made in memory: the writer's own work (reading the map entry, which lies in
// the page cache, and making its text) without the file that takes it.
void BM_MapText(benchmark::State& state) {
  const WrittenMap& map = Map();
  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  ReadStream package;
  package.Open(X1().Package());
  MemoryStream text;
  for (auto _ : state) {
    text.Clear();
    UsedTextures used;
    CopyBudget copies;
    WriteMap(console, package, map.entry, text, used, copies);
  }
  if (text.Bytes() != map.bytes) state.SkipWithError("the text made in memory differs from the file's");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * map.bytes.size()));
}

void BM_MapBytesFloor(benchmark::State& state) {
  const WrittenMap& map = Map();
  for (auto _ : state) {
    RemoveUntimed(state, map.dir / "out.map");
    WriteBytes(map.dir / "out.map", map.bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * map.bytes.size()));
}

char* PutNumber(char* out, double value) {
  return std::to_chars(out, out + 64, value, std::chars_format::fixed, 5).ptr;
}

void BM_MapFormattingFloor(benchmark::State& state) {
  const WrittenMap& map = Map();
  for (auto _ : state) {
    RemoveUntimed(state, map.dir / "out.map");
    WriteStream file;
    file.Create(map.dir / "out.map");
    char line[1024];
    for (const MapLine& parsed : map.lines) {
      char* end = line;
      if (parsed.face) {
        *end++ = ' ';
        *end++ = ' ';
        for (int point = 0; point < 3; ++point) {
          *end++ = '(';
          for (int k = 0; k < 3; ++k) {
            *end++ = ' ';
            end = PutNumber(end, parsed.numbers[3 * point + k]);
          }
          end = std::copy_n(" ) ", 3, end);
        }
        end = std::copy(parsed.text.begin(), parsed.text.end(), end);
        for (int k = 9; k < 14; ++k) {
          *end++ = ' ';
          end = PutNumber(end, parsed.numbers[k]);
        }
      } else {
        end = std::copy(parsed.text.begin(), parsed.text.end(), end);
      }
      *end++ = '\r';
      *end++ = '\n';
      file.Write(line, static_cast<std::size_t>(end - line));
    }
    file.Close();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * map.bytes.size()));
}

BENCHMARK(BM_MapWriter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapBytesFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapFormattingFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bldosrt::bench
