// libFuzzer harness for ReadDescriptionSource: the input is a level description text. It must
// read, or refuse with a PackInputError naming the file and a line within the text. What it reads
// is packed, the run-time writes its description file, and that file read back and packed again
// must give the run-time's same file.
#include <cstdlib>
#include <filesystem>

#include "description/description.h"
#include "description/description_writer.h"
#include "fuzz/fuzz_support.h"
#include "pack/description_source.h"
#include "pack/pack_error.h"

namespace {

using namespace bldosrt;

int Lines(std::string_view text) {
  int lines = 1;
  for (const char c : text) lines += (c == '\n' || c == '\r') ? 1 : 0;
  return lines;
}

// The run-time's description file of an entry packed from `source`.
std::string RunTimeFile(const DescriptionSource& source) {
  const std::string package_path = fuzz::At("fuzz.blx");
  const std::string output = fuzz::At("fuzz.TXT");
  std::filesystem::remove(output);
  const std::vector<std::uint8_t> data =
      WriteDescriptionData({source.fields, source.description, source.known_bugs, source.comments});
  const PackageEntry entry = fuzz::WriteEntryPackage(package_path, EntryType::kDescription, data);
  ReadStream package;
  if (!package.Open(package_path)) abort();
  fuzz::Screen screen;
  if (!fuzz::RunToEnd([&] { WriteDescription(screen.Get(), package, entry, output); })) abort();
  if (!std::filesystem::exists(output)) abort();
  return test::ReadText(output);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Init(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  DescriptionSource source;
  try {
    source = ReadDescriptionSource(text, "fuzz.txt");
  } catch (const PackInputError& error) {
    if (error.file != "fuzz.txt" || error.line < 1 || error.line > Lines(text)) abort();
    return 0;
  }
  const std::string first = RunTimeFile(source);
  const DescriptionSource again = ReadDescriptionSource(first, "fuzz.TXT");
  if (RunTimeFile(again) != first) abort();
  return 0;
}
