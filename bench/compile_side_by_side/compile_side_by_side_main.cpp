// The same QuakeC function bodies compiled by fteqcc and by the patch compiler, in one run: the
// portable part of the 20 benchmark patches (their declarations and new functions, some 15,000
// lines) compiled by fteqcc as part of a whole program with the base program, and by bldosrt's
// compiler as patches onto the progs.dat that fteqcc makes of the base program alone.
//
// Each time is the lowest of the runs. "whole" is what each compiler is asked to do: fteqcc
// reads the base program too and starts a process, bldosrt loads and writes progs.dat. "bodies"
// takes away what each spends without the bodies (fteqcc on the base program alone, bldosrt on
// an empty patch), so the two rates are those of compiling the same lines.
//
//   bldosrt_compile_side_by_side [--runs N]        (default 15 runs)
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_package/bench_fteqcc.h"
#include "bench_package/bench_quakec.h"
#include "compiler/compile_patches.h"
#include "platform/memory_terminal.h"
#include "screen/message_log.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt::bench {
namespace {

using Clock = std::chrono::steady_clock;
using Files = std::vector<std::pair<std::string, std::string>>;

double LowestSeconds(int runs, const std::function<void()>& work) {
  double lowest = 1e30;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    work();
    lowest = std::min(lowest, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return lowest;
}

std::size_t Lines(const Files& files) {
  std::size_t lines = 0;
  for (const auto& file : files) lines += CountLines(file.second);
  return lines;
}

// Times fteqcc in a directory that holds the files; fails the benchmark when it cannot compile.
double TimeFteqcc(const std::string& directory, const Files& files, const std::vector<std::string>& options, int runs) {
  const FteqccBuild first = CompileWithFteqcc(directory, files, options);
  if (first.exit_code != 0) {
    std::fprintf(stderr, "fteqcc failed in %s:\n%s\n", directory.c_str(), first.output.c_str());
    std::exit(1);
  }
  return LowestSeconds(runs, [&] {
    if (RunFteqcc(directory, options, directory + "/fteqcc.out") != 0) std::exit(1);
  });
}

double TimeOurs(const std::string& directory, const PatchList& patches, int runs) {
  test::ScopedChdir chdir(directory);  // the compiler's work files go here
  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  return LowestSeconds(runs, [&] {
    PatchList list = patches;
    std::vector<std::string> bindings;
    ReadStream source;
    source.Open(directory + "/base.dat");
    CompilePatches(console, list, source, directory + "/progs.dat", bindings, 100);
  });
}

}  // namespace
}  // namespace bldosrt::bench

int main(int argc, char** argv) {
  using namespace bldosrt;
  using namespace bldosrt::bench;
  int runs = 15;
  if (argc > 2 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
  test::TempDir dir;
  const Files base = BenchBaseProgram().files;
  const PortablePatches portable = BenchPortablePatches();
  const Files& whole = portable.whole;
  const Files& bodies = portable.bodies;
  const PatchList& patches = portable.patches;
  const std::size_t body_lines = Lines(bodies);
  const std::size_t base_lines = Lines(base);

  const double fte_base = TimeFteqcc(dir / "base", base, {"-O0"}, runs);
  const double fte_whole = TimeFteqcc(dir / "whole", whole, {"-O0"}, runs);
  const double fte_base_default = TimeFteqcc(dir / "base_default", base, {}, runs);
  const double fte_whole_default = TimeFteqcc(dir / "whole_default", whole, {}, runs);
  test::WriteFile(dir / "base.dat", CompileWithFteqcc(dir / "base", base, {"-O0"}).progs);
  const double ours = TimeOurs(dir.Path(), patches, runs);
  const double ours_empty = TimeOurs(dir.Path(), PatchList{{"empty", ""}}, runs);

  std::printf("the bodies: %zu lines in %zu files; the base program: %zu lines; %d runs each\n\n", body_lines,
              bodies.size(), base_lines, runs);
  std::printf("%-34s %10s %14s %10s %16s\n", "", "whole ms", "whole lines/s", "bodies ms", "bodies lines/s");
  const auto row = [&](const char* what, double whole_s, std::size_t whole_lines, double without_s) {
    std::printf("%-34s %10.1f %14.0f %10.1f %16.0f\n", what, whole_s * 1e3, whole_lines / whole_s,
                (whole_s - without_s) * 1e3, body_lines / (whole_s - without_s));
  };
  row("fteqcc -O0, as a whole program", fte_whole, base_lines + body_lines, fte_base);
  row("fteqcc (its default), whole", fte_whole_default, base_lines + body_lines, fte_base_default);
  row("bldosrt, as patches", ours, body_lines, ours_empty);
  const double ratio_o0 = (fte_whole - fte_base) / (ours - ours_empty);
  const double ratio_default = (fte_whole_default - fte_base_default) / (ours - ours_empty);
  // The goal is judged against the quicker of fteqcc's two ways.
  const double ratio = std::min(ratio_o0, ratio_default);
  std::printf("\nbldosrt compiles the bodies %.2f times as fast as fteqcc -O0 and %.2f times as fast as its default;"
              " goal 3: %s\n",
              ratio_o0, ratio_default, ratio >= 3 ? "met" : "missed");
  return 0;
}
