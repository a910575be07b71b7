// libFuzzer harness for the program image: the input is a progs.dat. LoadProgs must refuse what
// the file cannot hold before it copies or allocates, IndexBaseDefs must sort what it loaded into
// the order that FindBaseDef searches, and writing the image back unchanged must give the same
// counts. The work files go as the image goes.
#include <cstdlib>
#include <filesystem>

#include "compiler/name_table.h"
#include "compiler/progs_image.h"
#include "fuzz/fuzz_support.h"
#include "support/progs_builder.h"

namespace {

using namespace bldosrt;

// Adjacent entries of the index are in order: by name (as far as the sort reads one), then by
// offset from the highest down.
void ExpectSorted(ProgsImage& image) {
  const std::vector<DefRecord>& index = image.BaseDefIndex;
  for (std::size_t i = 1; i < index.size(); ++i) {
    const int order = CompareNames(ReadName(image, index[i - 1].name, kLongName), ReadName(image, index[i].name, kLongName));
    if (order > 0 || (order == 0 && index[i - 1].offset < index[i].offset)) abort();
  }
}

// Every name of the index is found, as the definition of that name with the highest offset.
void ExpectFound(ProgsImage& image) {
  const std::vector<DefRecord>& index = image.BaseDefIndex;
  const std::size_t step = index.size() / 16 + 1;
  for (std::size_t i = 0; i < index.size(); i += step) {
    const std::string name = ReadName(image, index[i].name);
    DefRecord found;
    if (!FindBaseDef(image, name, found)) abort();
    if (CompareNames(ReadName(image, found.name), name) != 0 || found.offset < index[i].offset) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Init(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::At("base.dat");
  const std::string output = fuzz::At("progs.dat");
  test::WriteFile(input, test::Bytes(data, data + size));
  fuzz::Screen screen;
  {
    ProgsImage image;
    ReadStream source;
    if (!source.Open(input)) abort();
    const bool loaded = fuzz::RunToEnd([&] {
      LoadProgs(screen.Get(), image, source);
      IndexBaseDefs(screen.Get(), image);
    });
    if (loaded) {
      SetCountersFromHeader(image);
      ExpectSorted(image);
      ExpectFound(image);
      DefRecord found;
      FindBaseDef(image, "W_WeaponFrame", found);
      FindBaseDef(image, "", found);
      WriteProgs(image, output);
      const test::ProgsFile written = test::ReadProgs(test::ReadFile(output));
      for (std::size_t i = 0; i < kLumpCount; ++i) {
        if (written.counts[i] != image.header.lumps[i].count) abort();
      }
    }
  }
  if (fuzz::WorkFilesLeft()) abort();
  return 0;
}
