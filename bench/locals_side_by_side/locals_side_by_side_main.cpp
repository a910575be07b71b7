// The locals of the same QuakeC functions in fteqcc's program and in the patch compiler's: the
// portable part of the 20 benchmark patches (their declarations and new functions) compiled by
// fteqcc as part of a whole program with the base program, and by bldosrt's compiler as patches
// onto the progs.dat that fteqcc makes of the base program alone. For the functions that both
// programs hold under the same name, it prints the largest and the total `locals` of their
// function records: the words that the engine keeps apart for each active call, out of a local
// stack that engines give 2,048 words for all active calls together.
//
//   bldosrt_locals_side_by_side
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_package/bench_fteqcc.h"
#include "bench_package/bench_quakec.h"
#include "compiler/compile_patches.h"
#include "platform/memory_terminal.h"
#include "screen/message_log.h"
#include "support/progs_builder.h"
#include "support/temp_dir.h"

namespace bldosrt::bench {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;
using LocalsByName = std::map<std::string, std::int32_t>;

// The locals of the functions from `first` on that have a body, by name.
LocalsByName LocalsOf(const test::ProgsFile& program, std::size_t first) {
  LocalsByName locals;
  for (std::size_t i = first; i < program.functions.size(); ++i) {
    const test::Function& function = program.functions[i];
    if (function.first_statement <= 0) continue;
    locals[program.NameAt(static_cast<std::uint32_t>(function.name))] = function.locals;
  }
  return locals;
}

test::ProgsFile Fteqcc(const std::string& directory, const Files& files, const std::vector<std::string>& options) {
  const FteqccBuild build = CompileWithFteqcc(directory, files, options);
  if (build.exit_code != 0) {
    std::fprintf(stderr, "fteqcc failed in %s:\n%s\n", directory.c_str(), build.output.c_str());
    std::exit(1);
  }
  return test::ReadProgs(build.progs);
}

test::ProgsFile Ours(const std::string& directory, const test::Bytes& base, const PatchList& patches) {
  test::ScopedChdir chdir(directory);  // the compiler's work files go here
  test::WriteFile(directory + "/base.dat", base);
  MemoryTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  PatchList list = patches;
  std::vector<std::string> bindings;
  ReadStream source;
  source.Open(directory + "/base.dat");
  CompilePatches(console, list, source, directory + "/progs.dat", bindings, 100);
  return test::ReadProgs(test::ReadFile(directory + "/progs.dat"));
}

void PrintRow(const char* what, const LocalsByName& locals, const LocalsByName& shared) {
  std::int64_t total = 0;
  std::int32_t largest = 0;
  std::string largest_name;
  for (const auto& [name, unused] : shared) {
    const std::int32_t words = locals.at(name);
    total += words;
    if (words > largest) {
      largest = words;
      largest_name = name;
    }
  }
  std::printf("%-36s %8d  %-28s %10lld\n", what, largest, largest_name.c_str(), static_cast<long long>(total));
}

}  // namespace
}  // namespace bldosrt::bench

int main() {
  using namespace bldosrt;
  using namespace bldosrt::bench;
  test::TempDir dir;
  const Files base = BenchBaseProgram().files;
  const PortablePatches portable = BenchPortablePatches();
  const Files& whole = portable.whole;
  const PatchList& patches = portable.patches;
  PatchList full_patches;
  for (const BenchPatch& patch : BenchPatches(20, 20000)) full_patches.push_back({patch.name, patch.text});
  const test::ProgsFile base_program = Fteqcc(dir / "base", base, {"-O0"});
  const test::ProgsFile fte_o0 = Fteqcc(dir / "whole_o0", whole, {"-O0"});
  const test::ProgsFile fte_default = Fteqcc(dir / "whole_default", whole, {});
  const test::Bytes base_bytes = test::ReadFile(dir / "base/progs.dat");
  const test::ProgsFile ours = Ours(dir.Path(), base_bytes, patches);

  const LocalsByName ours_locals = LocalsOf(ours, base_program.functions.size());
  const LocalsByName fte_o0_locals = LocalsOf(fte_o0, 0);
  const LocalsByName fte_default_locals = LocalsOf(fte_default, 0);
  LocalsByName shared;
  for (const auto& [name, words] : ours_locals) {
    if (fte_o0_locals.count(name) && fte_default_locals.count(name)) shared[name] = words;
  }
  std::printf("%zu functions of the patches, found by name in all three programs\n\n", shared.size());
  std::printf("%-36s %8s  %-28s %10s\n", "", "largest", "in", "total");
  PrintRow("bldosrt, as patches", ours_locals, shared);
  PrintRow("fteqcc -O0, as a whole program", fte_o0_locals, shared);
  PrintRow("fteqcc (its default), whole", fte_default_locals, shared);

  // The whole patches as a package holds them, with their replaced functions and the generated
  // dispatcher of their key bindings: every function they define.
  const LocalsByName full = LocalsOf(Ours(dir.Path(), base_bytes, full_patches), base_program.functions.size());
  PrintRow("bldosrt, the whole patches", full, full);
  return 0;
}
