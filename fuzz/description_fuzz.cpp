// libFuzzer harness for WriteDescription: the input is the data of one description entry (four
// blocks, each a 32-bit length and its bytes). It must write the description file, or warn and
// write none, and ShowDescription must log what was written.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "description/description.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace bldosrt;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Init(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string package_path = fuzz::At("fuzz.blx");
  const std::string output = fuzz::At("fuzz.TXT");
  std::filesystem::remove(output);
  const PackageEntry entry =
      fuzz::WriteEntryPackage(package_path, EntryType::kDescription, test::Bytes(data, data + size));
  ReadStream package;
  if (!package.Open(package_path)) abort();
  fuzz::Screen screen;
  Console& console = screen.Get();
  if (!fuzz::RunToEnd([&] { WriteDescription(console, package, entry, output); })) abort();
  const bool written = std::filesystem::exists(output);
  const bool warned = !console.log.lines.empty() && console.log.lines.back().substr(1).starts_with("Warning");
  if (written == warned) abort();
  const std::size_t before = console.log.lines.size();
  if (!fuzz::RunToEnd([&] { ShowDescription(console, output); })) abort();
  // The heading, and every line of the file when there is one (it has at least 26), as far as
  // the log holds them.
  const std::size_t shown = std::min<std::size_t>(before + 3 + (written ? 26 : 0), MessageLog::kMaxLines);
  if (console.log.lines.size() < shown) abort();
  return 0;
}
