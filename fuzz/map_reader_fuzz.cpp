// libFuzzer harness for the map reader: the input is the data of one map entry (HeaderLength,
// name, SkipFlag, then the record tree). It is written into a package between two other entries
// and turned into a .map file by WriteMapFile; a damaged map must end in a FatalError (the
// scripted Esc turns it into EndRunRequest), never in a crash, a hang or a read of the
// neighbouring entries.
//
// Build and run from the top of the project (-fsanitize=fuzzer,address,undefined adds the checks
// for undefined behaviour):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address -Isrc -Itests fuzz/map_reader_fuzz.cpp \
//     src/mapgen/*.cpp src/platform/byte_cursor.cpp src/platform/char_arrays.cpp src/platform/cp437.cpp \
//     src/platform/directory_index.cpp src/platform/dos_files.cpp src/platform/host_text.cpp \
//     src/platform/io_error.cpp src/platform/memory_terminal.cpp src/platform/streams.cpp \
//     src/platform/terminal.cpp src/platform/text_screen.cpp src/screen/message_log.cpp src/install/names.cpp \
//     src/package_file/package_format.cpp tests/support/package_builder.cpp tests/support/map_builder.cpp \
//     -o /tmp/map_reader_fuzz
//   mkdir -p /tmp/map_corpus && /tmp/map_reader_fuzz -max_total_time=60 -max_len=4096 -timeout=10 /tmp/map_corpus
//
// Nested duplicators multiply legitimately (a count of 32767 inside a group copied 32767 times),
// so the written map is capped at kMaxMapSize by the file size limit: past it the writes fail and
// are dropped, and the reading goes on. Timeouts from such inputs are the format's own growth.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "mapgen/map_writer.h"
#include "platform/memory_terminal.h"
#include "screen/end_run_request.h"
#include "screen/message_log.h"
#include "support/map_builder.h"
#include "support/package_builder.h"

namespace {

constexpr rlim_t kMaxMapSize = 64 << 20;

const std::string& WorkDirectory() {
  static const std::string directory = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/map-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    return pattern;
  }();
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{kMaxMapSize, kMaxMapSize};
  setrlimit(RLIMIT_FSIZE, &limit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace bldosrt;
  const std::string package_path = WorkDirectory() + "/fuzz.blx";
  const std::string map_path = WorkDirectory() + "/fuzz.map";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const PackageEntry entry = test::WriteMapPackage(package_path, test::Bytes(data, data + size));
  ReadStream package;
  if (!package.Open(package_path)) abort();
  MemoryTerminal terminal;
  terminal.PushKeys({27});
  Crt crt(terminal);
  Console console(crt);
  InitScreen(console);
  UsedTextures used;
  try {
    WriteMapFile(console, package, entry, map_path, used);
  } catch (const EndRunRequest&) {
    return 0;
  }
  // The reading stays inside the entry and leaves the package stream usable. (An input may hold
  // the neighbours' marker itself: the fuzzer learns it from the search below.)
  if (package.Failed()) abort();
  const bool marker_in_input = input.find(test::kStrayMarker) != std::string_view::npos;
  if (!marker_in_input && std::filesystem::file_size(map_path) < kMaxMapSize &&
      test::ReadText(map_path).find(test::kStrayMarker) != std::string::npos) {
    abort();
  }
  return 0;
}
