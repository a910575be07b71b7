// Runs the benchmarks, then prints each stage's rate against its floor, both measured in this same
// run: millions of numbers per second for the number texts, MB per second for the stages that
// write files, thousands of lines per second for the compiler.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Keeps each run's rate beside the usual console report.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  explicit GoalReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark; without, its one run.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      for (const char* counter : {"bytes_per_second", "items_per_second"}) {
        const auto found = run.counters.find(counter);
        if (found != run.counters.end()) rates_[run.run_name.function_name] = found->second.value;
      }
    }
  }
  double Rate(const std::string& name) const {
    const auto found = rates_.find(name);
    return found == rates_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> rates_;
};

struct Goal {
  const char* what;
  const char* stage;
  const char* floor;
  double at_least;  // the stage's rate over the floor's
};

constexpr Goal kGoals[] = {
    {"FormatFaceNumber against std::to_chars", "BM_FormatFaceNumber", "BM_ToCharsFaceNumber", 0},
    {"FormatFaceNumber in place against std::to_chars", "BM_WriteFaceNumber", "BM_ToCharsFaceNumber", 0},
    {"FormatOriginNumber against std::to_chars", "BM_FormatOriginNumber", "BM_ToCharsOriginNumber", 0},
    {".map writing against its formatting floor", "BM_MapWriter", "BM_MapFormattingFloor", 0.5},
    {".map writing against writing the same bytes", "BM_MapWriter", "BM_MapBytesFloor", 0},
    {"BuildTextureWad against copying the same bytes", "BM_BuildTextureWad", "BM_WadCopyFloor", 0.5},
    {"RebuildBsp (texture lump kept) against copying", "BM_RebuildBspKept", "BM_BspKeptCopyFloor", 0.5},
    {"RebuildBsp (texture lump rebuilt) against copying", "BM_RebuildBspLeftOut", "BM_BspLeftOutCopyFloor", 0.5},
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Colours only on a terminal, as the library's own reporter does.
  GoalReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                              : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n%-52s %12s %12s %6s %s\n", "stage against its floor, in this run", "stage M/s", "floor M/s",
              "ratio", "goal");
  for (const Goal& goal : kGoals) {
    const double stage = reporter.Rate(goal.stage);
    const double floor = reporter.Rate(goal.floor);
    if (stage == 0 || floor == 0) continue;
    const double ratio = stage / floor;
    std::printf("%-52s %12.1f %12.1f %6.2f %s\n", goal.what, stage / 1e6, floor / 1e6, ratio,
                goal.at_least == 0 ? "" : (ratio >= goal.at_least ? "met" : "missed"));
  }
  for (const char* name : {"BM_Lexer", "BM_CompilePatches"}) {
    const double rate = reporter.Rate(name);
    if (rate > 0) std::printf("%-52s %8.0fk lines/s\n", name + 3, rate / 1e3);
  }
  return 0;
}
