// make fuzz's runner, fuzz/run_fuzzers.sh, over a fuzz build of stand-in harnesses: each makes a
// scratch directory in the temporary directory as the harnesses do and ends as a harness may (its
// time done, or a finding); the run says how each ended and leaves no scratch directory behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/package_builder.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace bldosrt::test {
namespace {

struct HarnessCase {
  const char* name;
  int exit_code;        // what the stand-in harness exits with
  const char* summary;  // the start of its line in the run's output
};
void PrintTo(const HarnessCase& c, std::ostream* out) { *out << c.name; }

void WriteProgram(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

// A harness that makes its scratch directory, prints libFuzzer's closing figures and exits with
// `exit_code`, leaving the directory as a harness ended by a finding does.
void WriteStandInHarness(const std::string& path, int exit_code) {
  WriteProgram(path,
               "mktemp -d \"${TMPDIR:-/tmp}/bldosrt-fuzz-XXXXXX\" > /dev/null || exit 99\n"
               "echo '#2\tDONE   cov: 1 ft: 1 corp: 1/1b exec/s: 0 rss: 1Mb' >&2\n"
               "echo 'stat::number_of_executed_units: 2' >&2\n"
               "exit " + std::to_string(exit_code) + "\n");
}

class FuzzRunner : public ::testing::TestWithParam<HarnessCase> {};

TEST_P(FuzzRunner, SaysHowEachHarnessEndedAndLeavesNoScratchDirectory) {
  const HarnessCase& c = GetParam();
  TempDir build;
  TempDir temporary;  // the temporary directory of the run
  WriteProgram(build / "make_seeds", "mkdir -p \"$1\"\n");
  for (const char* harness : {"first_fuzz", "second_fuzz"}) WriteStandInHarness(build / harness, c.exit_code);
  const ProgramResult run =
      RunProgram({"env", "TMPDIR=" + temporary.Path(), std::string(BLDOSRT_SOURCE_DIR) + "/fuzz/run_fuzzers.sh",
                  build.Path(), "1", "2"});
  EXPECT_EQ(run.exit_code, c.exit_code == 0 ? 0 : 1) << run.output;
  for (const char* harness : {"first_fuzz", "second_fuzz"}) {
    EXPECT_NE(run.output.find(std::string(harness) + ": " + c.summary), std::string::npos) << run.output;
  }
  EXPECT_EQ(ListTree(temporary.Path()), "");
  EXPECT_FALSE(PathExists(build / "scratch/first_fuzz"));
  EXPECT_FALSE(PathExists(build / "scratch/second_fuzz"));
}

INSTANTIATE_TEST_SUITE_P(FuzzRunner, FuzzRunner,
                         ::testing::Values(HarnessCase{"TimeDone", 0, "ok, 2 executions in 1 s; cov: 1"},
                                           HarnessCase{"Finding", 1, "FINDING (exit 1)"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bldosrt::test
