// The patch compiler on the 20 patches of the benchmark packages (about 20 KB each: monsters,
// weapons, triggers, replaced functions with inherited calls, key bindings), onto the base
// progs.dat that fteqcc compiles from the base program: the lexer alone (every token of every
// patch, names resolved) and the whole compilation, in lines per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_inputs.h"
#include "bench_package/bench_installation.h"
#include "bench_package/bench_quakec.h"
#include "compiler/compile_patches.h"
#include "compiler/compiler_context.h"
#include "compiler/lexer.h"
#include "compiler/progs_image.h"
#include "platform/memory_terminal.h"
#include "screen/message_log.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

namespace bldosrt::bench {
namespace {

struct CompileInputs {
  test::TempDir dir;
  std::string base_path;
  PatchList patches;
  std::size_t lines = 0;
};

const CompileInputs& Inputs() {
  static const std::unique_ptr<CompileInputs> inputs = [] {
    auto made = std::make_unique<CompileInputs>();
    made->base_path = made->dir / "base.dat";
    test::WriteFile(made->base_path, CompileBaseProgram(made->dir / "qc"));
    for (const BenchPatch& patch : BenchPatches(20, 20000)) {
      made->patches.push_back({patch.name, patch.text});
      made->lines += CountLines(patch.text);
    }
    return made;
  }();
  return *inputs;
}

struct Screen {
  MemoryTerminal terminal;
  Crt crt{terminal};
  Console console{crt};
};

void BM_Lexer(benchmark::State& state) {
  const CompileInputs& inputs = Inputs();
  test::ScopedChdir chdir(inputs.dir.Path());  // the work files go here
  Screen screen;
  PatchList patches = inputs.patches;
  std::vector<std::string> bindings;
  CompilerContext context(screen.console, patches, bindings);
  ReadStream source;
  source.Open(inputs.base_path);
  LoadProgs(screen.console, context.image, source);
  IndexBaseDefs(screen.console, context.image);
  SetCountersFromHeader(context.image);
  std::size_t tokens = 0;
  for (auto _ : state) {
    context.current_patch.reset();
    context.input_ended = false;
    for (NextToken(context); context.TokenCode != Token::kEnd; NextToken(context)) ++tokens;
  }
  benchmark::DoNotOptimize(tokens);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.lines));
}

void BM_CompilePatches(benchmark::State& state) {
  const CompileInputs& inputs = Inputs();
  test::ScopedChdir chdir(inputs.dir.Path());
  Screen screen;
  for (auto _ : state) {
    state.PauseTiming();
    PatchList patches = inputs.patches;
    std::vector<std::string> bindings;
    ReadStream source;
    source.Open(inputs.base_path);
    GiveFreshBudget(screen.console);
    state.ResumeTiming();
    CompilePatches(screen.console, patches, source, inputs.dir / "progs.dat", bindings, 100);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inputs.lines));
}

BENCHMARK(BM_Lexer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompilePatches)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bldosrt::bench
