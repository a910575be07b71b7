/*
 * Makes the inputs that several benchmarks share and does the chores between their iterations. The
 * number makers start from fixed seeds, so two runs format the same values, and the installation
 * is built once and then only read. The file helpers use plain system calls and report nothing: a
 * failed open or write ends them early.
 */
#include "bench_inputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <numbers>

#include "bench_package/bench_random.h"
#include "mapgen/geometry.h"
#include "package_file/package_reader.h"
#include "platform/memory_terminal.h"
#include "screen/message_log.h"

namespace bldosrt::bench {
namespace {

// The directory is read once here, on a throwaway console in memory; the entries outlive the
// stream. `installation` has to be set first, since Package() builds its path from it.
X1Inputs* MakeX1() {
  auto* inputs = new X1Inputs;
  inputs->installation = WriteBenchInstallation(inputs->dir.Path(), ScaleOf(1));
  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  ReadStream stream;
  OpenPackage(console, inputs->Package(), stream, inputs->entries);
  return inputs;
}

}  // namespace

std::vector<PackageEntry> X1Inputs::Entries(EntryType type) const {
  std::vector<PackageEntry> found;
  for (const PackageEntry& entry : entries) {
    if (entry.type == static_cast<std::uint16_t>(type)) found.push_back(entry);
  }
  return found;
}

const X1Inputs& X1() {
  // Made on first use and kept to the end of the process, so every benchmark reads the same files.
  static const std::unique_ptr<X1Inputs> inputs(MakeX1());
  return *inputs;
}

std::vector<double> FaceLineNumbers(std::size_t count) {
  BenchRandom random(0xF00D);
  std::vector<double> numbers;
  while (numbers.size() < count) {
    Vector3 normal{0, 0, 1};
    // Shares of the faces: 40% turned, 0.6 × 0.6 = 36% upright on an axis, and the other 24% keep
    // the level normal.
    if (random.Chance(0.4)) {
      // A draw of 9 gives 45 degrees and the normal (0.707, 0.707, 0).
      const double angle = 5.0 * random.Between(1, 71) * std::numbers::pi / 180;
      normal = {std::cos(angle), std::sin(angle), 0};
    } else if (random.Chance(0.6)) {
      normal = random.Chance(0.5) ? Vector3{1, 0, 0} : Vector3{0, -1, 0};
    }
    const double distance = 16.0 * random.Between(-256, 256) + (random.Chance(0.3) ? random.Unit() * 16 : 0);
    for (const Vector3& point : PlanePoints(normal, distance)) {
      numbers.insert(numbers.end(), {point.x, point.y, point.z});
    }
    // Nine coordinates and these five make 14 numbers a face. Braces evaluate left to right, which
    // fixes the order of the draws.
    numbers.insert(numbers.end(), {16.0 * random.Below(8), 16.0 * random.Below(8), random.Chance(0.1) ? 90.0 : 0.0,
                                   random.Chance(0.2) ? 0.5 : 1.0, 1.0});
  }
  // Cuts the last face short: for 1,000 numbers, 72 faces make 1,008 and 8 go.
  numbers.resize(count);
  return numbers;
}

std::vector<double> OriginNumbers(std::size_t count) {
  BenchRandom random(0x0816);
  std::vector<double> numbers;
  while (numbers.size() < count) {
    const double angle = 90.0 * random.Between(1, 3) * std::numbers::pi / 180;
    const double x = 16.0 * random.Between(-200, 200);
    const double y = 16.0 * random.Between(-200, 200);
    // A quarter turn of (32, 16) gives -16 + 0.25 = -15.75, give or take the rounding of the
    // cosine.
    numbers.push_back(random.Chance(0.5) ? x : x * std::cos(angle) - y * std::sin(angle) + 0.25);
  }
  return numbers;
}

void CopyFile(const std::string& from, const std::string& to) {
  std::vector<char> block(1 << 16);
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  for (ssize_t got; in >= 0 && out >= 0 && (got = read(in, block.data(), block.size())) > 0;) {
    if (write(out, block.data(), static_cast<std::size_t>(got)) != got) break;
  }
  if (in >= 0) close(in);
  if (out >= 0) close(out);
}

void RemoveUntimed(benchmark::State& state, const std::string& path) {
  state.PauseTiming();
  // The result is ignored, as there may be no file before the first iteration.
  unlink(path.c_str());
  state.ResumeTiming();
}

void GiveFreshBudget(Console& console, std::int64_t input_bytes) {
  // The handler refers to the console that owns the budget. Assigning comes before counting, or
  // the count would be lost with the old budget.
  console.output_budget = OutputBudget([&console] { FatalError(console, kTooMuchOutput); });
  console.output_budget.CountInput(input_bytes);
}

void FreshBudgetUntimed(benchmark::State& state, Console& console, std::int64_t input_bytes) {
  state.PauseTiming();
  GiveFreshBudget(console, input_bytes);
  state.ResumeTiming();
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  // A short write goes on from where it stopped; 150,000 bytes go out as 65,536, 65,536 and
  // 18,928.
  for (std::size_t done = 0; out >= 0 && done < bytes.size();) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1 << 16);
    const ssize_t wrote = write(out, bytes.data() + done, chunk);
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
  if (out >= 0) close(out);
}

}  // namespace bldosrt::bench
