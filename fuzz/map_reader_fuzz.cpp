// libFuzzer harness for the map reader: the input is the data of one map entry (HeaderLength,
// name, SkipFlag, then the record tree). It is written into a package between two other entries
// and turned into a .map file by WriteMapFile; a damaged map must end in a FatalError (the
// scripted Esc turns it into EndRunRequest), never in a crash, a hang or a read of the
// neighbouring entries. Duplicators multiply, but the copy budget stops them long before the
// file size limit of the harness.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "mapgen/map_writer.h"
#include "support/map_builder.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  bldosrt::fuzz::Init(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace bldosrt;
  const std::string package_path = fuzz::At("fuzz.blx");
  const std::string map_path = fuzz::At("fuzz.map");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const PackageEntry entry = test::WriteMapPackage(package_path, test::Bytes(data, data + size));
  ReadStream package;
  if (!package.Open(package_path)) abort();
  fuzz::Screen screen;
  Console& console = screen.Get();
  UsedTextures used;
  CopyBudget copies;
  try {
    WriteMapFile(console, package, entry, map_path, used, copies);
  } catch (const EndRunRequest&) {
    return 0;
  }
  // The reading stays inside the entry and leaves the package stream usable. (An input may hold
  // the neighbours' marker itself: the fuzzer learns it from the search below.)
  if (package.Failed()) abort();
  const bool marker_in_input = input.find(test::kStrayMarker) != std::string_view::npos;
  if (!marker_in_input && std::filesystem::file_size(map_path) < fuzz::kMaxFileSize &&
      test::ReadText(map_path).find(test::kStrayMarker) != std::string::npos) {
    abort();
  }
  return 0;
}
