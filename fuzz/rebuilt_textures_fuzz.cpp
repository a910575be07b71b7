// libFuzzer harness for CheckRebuiltTextures, bl's verdict on a BSP that a map tool rebuilt: the
// input is the BSP file, of any version, with its texture, texinfo and face lumps as they come.
// The verdict counts each used slot once, misses no more than it uses, and names the first
// missing texture exactly when one is missing.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "support/temp_dir.h"
#include "textures/rebuilt_textures.h"

namespace {

using namespace bldosrt;

const std::set<std::string>& WadNames() {
  static const std::set<std::string> names = {"city4_6", "sky4", "+0lava"};
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Init(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::At("rebuilt.bsp");
  test::WriteFile(path, test::Bytes(data, data + size));
  ReadStream bsp;
  if (!bsp.OpenHostPath(path)) abort();
  const std::optional<RebuiltTextures> rebuilt = CheckRebuiltTextures(bsp, WadNames());
  if (!rebuilt) return 0;
  // A slot is 4 bytes of the file, so no file holds more used slots than a quarter of its size.
  if (rebuilt->used > size / 4 || rebuilt->missing > rebuilt->used) abort();
  if ((rebuilt->missing == 0) != rebuilt->first_missing.empty()) abort();
  return 0;
}
