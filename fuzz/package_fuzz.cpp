// Feeds arbitrary bytes to the package reader and the whole extraction, as a top-level package in
// a scratch installation. Every question is answered with Esc, so a fatal error ends the input.
//
// Build and run (from the project root):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc -Itests \
//     fuzz/package_fuzz.cpp $(ls src/*/*.cpp | grep -v -e src/driver -e curses_terminal) \
//     tests/support/package_builder.cpp tests/support/temp_dir.cpp -o build/package_fuzz
//   mkdir -p build/fuzz-corpus && build/package_fuzz -max_total_time=60 build/fuzz-corpus fuzz/corpus/package
// fuzz/corpus/package holds the packages that once hung the run or used up its memory or disk
// (fuzz/corpus/README.md); `build/package_fuzz -runs=0 fuzz/corpus/package` runs each once.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "install/names.h"
#include "package/entry_extraction.h"
#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"

using namespace bldosrt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test::TempDir dir;
  test::ScopedChdir chdir(dir.Path());
  test::MakeDirs(dir / "quake/id1");
  test::WriteFile(dir / "BLDOSRT.TEX", test::TextureListFile({"wall=e1m1"}));
  test::WriteFile(dir / "fuzz.blx", test::Bytes(data, data + size));
  MemoryTerminal terminal;
  for (int i = 0; i < 64; ++i) terminal.PushKeys({27});
  Crt crt(terminal);
  Console console(crt);
  InitScreen(console);
  RunContext run(console);
  run.QuakeDirectory = dir / "quake";
  RunState state;
  try {
    OpenCommandLinePackage(console, run.package, dir / "fuzz");
    LowerCaseAscii(run.package.PackageName);
    state.ProcessedPackages.insert(run.package.PackageName);
    ExtractEntries(run, state, run.package.PackageDirectory);
  } catch (const EndRunRequest&) {
  }
  return 0;
}
