// libFuzzer harness for the listing of a package (bldosrt --list and --json): the input is a
// package beside the two it may link, listed as a table and as JSON. Nothing may crash or hang,
// a damaged package must end with its message and exit code 2, and no file of the directory may
// change: the listing writes nothing.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/listing_main.h"
#include "fuzz/fuzz_support.h"
#include "support/temp_dir.h"

namespace {

using namespace bldosrt;

// The names and sizes of the directory's entries.
std::string Contents(const std::string& directory) {
  std::string contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    contents += entry.path().string() + (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : "") + "\n";
  }
  return contents;
}

void ExpectWellEnded(const ListingResult& result) {
  const bool failed = result.exit_code != 0;
  if (failed != !result.errors.empty()) abort();
  if (failed && (result.exit_code != 2 || !result.errors.starts_with("bldosrt: "))) abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Init(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test::TempDir dir;
  test::ScopedChdir chdir(dir.Path());
  test::WriteFile(dir / "fuzz.blx", test::Bytes(data, data + size));
  // Packages that a link may name: one of itself and one that is no package.
  test::WriteFile(dir / "a.blx", test::Bytes(data, data + size / 2));
  test::WriteFile(dir / "b.blx", std::string("BRLK"));
  const std::string before = Contents(dir.Path());
  ExpectWellEnded(RunListing({"--list", "fuzz"}));
  ExpectWellEnded(RunListing({"--list", "--json", "fuzz"}));
  if (Contents(dir.Path()) != before) abort();
  return 0;
}
