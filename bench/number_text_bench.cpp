// The number texts of the .map writer against the formatting floor: std::to_chars writing the
// same values in fixed notation with as many decimals (5 for faces, 7 for origins).
#include <benchmark/benchmark.h>

#include <charconv>

#include "bench_inputs.h"
#include "mapgen/number_text.h"

namespace bldosrt::bench {
namespace {

// One iteration formats all 65,536 values, so the reported time is for a whole pass, and items per
// second counts single numbers.
constexpr std::size_t kValues = 1 << 16;

void BM_FormatFaceNumber(benchmark::State& state) {
  // The inputs are made before the timed loop, so generating them costs nothing in the figures.
  const std::vector<double> values = FaceLineNumbers(kValues);
  std::size_t length = 0;
  for (auto _ : state) {
    // Adding up the lengths makes the result depend on each text; with DoNotOptimize below, the
    // compiler can't drop the formatting as unused.
    for (const double value : values) length += FormatFaceNumber(value).size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

// The same texts written in place, as the .map writer uses them.
void BM_WriteFaceNumber(benchmark::State& state) {
  const std::vector<double> values = FaceLineNumbers(kValues);
  char text[kFaceNumberRoom];
  std::size_t length = 0;
  for (auto _ : state) {
    // WriteFaceNumber returns the end of what it wrote, so the difference is the length; each text
    // overwrites the one before in the same buffer.
    for (const double value : values) length += static_cast<std::size_t>(WriteFaceNumber(text, value) - text);
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void BM_ToCharsFaceNumber(benchmark::State& state) {
  const std::vector<double> values = FaceLineNumbers(kValues);
  // With five decimals, 64 characters leave room for a sign, the point and 57 digits before it.
  char text[64];
  std::size_t length = 0;
  for (auto _ : state) {
    for (const double value : values) {
      // The precision pads with zeros: 1.5 becomes "1.50000", which adds 7 to the length.
      length += static_cast<std::size_t>(
          std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 5).ptr - text);
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void BM_FormatOriginNumber(benchmark::State& state) {
  const std::vector<double> values = OriginNumbers(kValues);
  std::size_t length = 0;
  for (auto _ : state) {
    for (const double value : values) length += FormatOriginNumber(value).size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void BM_ToCharsOriginNumber(benchmark::State& state) {
  // Drawn from the same generator and count as BM_FormatOriginNumber, so that the two rates can be
  // compared.
  const std::vector<double> values = OriginNumbers(kValues);
  char text[64];
  std::size_t length = 0;
  for (auto _ : state) {
    for (const double value : values) {
      // Seven decimals here: 0.5 becomes "0.5000000", 9 characters.
      length += static_cast<std::size_t>(
          std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 7).ptr - text);
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

BENCHMARK(BM_FormatFaceNumber);
BENCHMARK(BM_WriteFaceNumber);
BENCHMARK(BM_ToCharsFaceNumber);
BENCHMARK(BM_FormatOriginNumber);
BENCHMARK(BM_ToCharsOriginNumber);

}  // namespace
}  // namespace bldosrt::bench
