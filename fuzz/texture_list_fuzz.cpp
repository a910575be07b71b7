// libFuzzer harness for LoadTextureList: the input is BLDOSRT.TEX. Loading must take no more
// items than the file holds, lookups must stay in the list, and the stored image of what was
// loaded must load again as the same list.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "textures/texture_list.h"

namespace {

using namespace bldosrt;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Init(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test::WriteFile(fuzz::At("BLDOSRT.TEX"), test::Bytes(data, data + size));
  fuzz::Screen screen;
  TextureList list;
  if (!fuzz::RunToEnd([&] { LoadTextureList(screen.Get(), list); })) abort();  // the file is there
  if (!list.loaded || list.items.size() > size) abort();
  for (const std::string_view name : {"wall", "+0lava", "sky*", "", "="}) {
    const std::optional<std::string> location = FindTextureLocation(list, name);
    if (location && location->size() > 255) abort();
  }
  if (!list.items.empty()) {
    const std::string& item = list.items[list.items.size() / 2];
    FindTextureLocation(list, item.substr(0, item.find('=')));
  }
  const TextureList again = ParseTextureList(StoreTextureList(list));
  if (again.items != list.items || again.growth_step != list.growth_step) abort();
  return 0;
}
