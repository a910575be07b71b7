// libFuzzer harness for RebuildBsp: the input is the data of one BSP entry (HeaderLength, the map
// name and SkipFlag, then the encapsulated BSP, whose texture lump may be left out as a block of
// names). The textures come from a Quake map inside id1/pak0.pak and from a temporary texture of
// the package, as BLDOSRT.TEX names them. A damaged BSP must end in a FatalError, and a rebuilt
// file must be a BSP whose lumps all lie inside it, in index order, each at a multiple of 4.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "support/bsp_builder.h"
#include "support/temp_dir.h"
#include "textures/bsp_rebuild.h"
#include "textures/texture_list.h"

namespace {

using namespace bldosrt;

const std::string& Quake() {
  static const std::string quake = [] {
    const std::string quake = fuzz::At("quake");
    test::MakeDirs(quake + "/id1");
    test::MakeDirs(quake + "/BrlkExec/temp");
    const test::Bytes lump = test::TextureLumpData({test::Miptex{"wall", 16, 16, 1}, test::Miptex{"+0lava", 16, 8, 2},
                                                    test::Miptex{"+1lava", 16, 8, 3}, test::Miptex{"sky", 32, 16, 4}});
    test::WriteFile(quake + "/id1/pak0.pak", test::PakArchive({{"maps/e1m1.bsp", test::QuakeMapBsp(lump)}}));
    test::WriteFile(quake + "/BrlkExec/temp/tex1.tmp", test::MiptexRecord(test::Miptex{"pkg", 8, 8, 5}));
    const std::vector<std::string> items = {"+0lava=e1m1", "+1lava=e1m1", "pkg=\\temp\\tex1.tmp", "sky=e1m1",
                                            "wall=e1m1"};
    test::WriteFile(fuzz::At("BLDOSRT.TEX"), test::TextureListFile(items));
    return quake;
  }();
  return quake;
}

// The header's lumps lie inside the file, in index order, each at a multiple of 4.
bool WellFormed(const std::string& path) {
  const test::Bytes file = test::ReadFile(path);
  if (file.size() < test::kBspHeaderBytes) return false;
  const test::BspLayout layout = test::ReadBspLayout(file);
  std::int64_t next = static_cast<std::int64_t>(test::kBspHeaderBytes);
  for (const auto& [offset, stated_length] : layout.lumps) {
    // A present lump of negative length keeps it, as read, and holds no bytes.
    const std::int64_t length = std::max<std::int32_t>(stated_length, 0);
    if (offset != next || offset % 4 != 0 || offset + length > static_cast<std::int64_t>(file.size())) return false;
    next = (offset + length + 3) / 4 * 4;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Init(argc, argv);
  Quake();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string package_path = fuzz::At("fuzz.blx");
  const std::string output = Quake() + "/BrlkExec/maps/fuzz.bsp";
  test::MakeDirs(Quake() + "/BrlkExec/maps");
  std::filesystem::remove(output);
  const PackageEntry entry = fuzz::WriteEntryPackage(package_path, EntryType::kBspFile, test::Bytes(data, data + size));
  ReadStream package;
  if (!package.Open(package_path)) abort();
  fuzz::Screen screen;
  TextureList list;
  package.Seek(entry.offset);
  const bool rebuilt = fuzz::RunToEnd([&] { RebuildBsp(screen.Get(), list, Quake(), package, output); });
  // A rebuild that stopped leaves no file; one that went through leaves a well-formed BSP.
  if (rebuilt != std::filesystem::exists(output)) abort();
  if (rebuilt && !WellFormed(output)) abort();
  return 0;
}
