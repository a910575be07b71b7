// libFuzzer harness for the package reader and everything that a package drives: the input is a
// package named on the command line of a scratch installation, processed as ProcessPackages
// does (extraction with linked packages, maps, BSP files, textures, patches compiled onto the
// progs.dat of id1/pak0.pak, the WAD, the description). Every question is answered with Esc, so
// a fatal error ends the input; nothing may crash, hang, or write outside the installation.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/run_main.h"
#include "fuzz/fuzz_support.h"
#include "support/bsp_builder.h"
#include "support/progs_builder.h"
#include "support/temp_dir.h"

namespace {

using namespace bldosrt;

// id1/pak0.pak: a base program and a Quake map holding the textures that BLDOSRT.TEX names.
const test::Bytes& QuakeArchive() {
  static const test::Bytes archive = [] {
    test::ProgsBuilder base;
    base.Global("self", 4);
    base.Global("time", 2);
    base.Field("impulse", 2);
    base.Function("W_WeaponFrame");
    const test::Bytes lump = test::TextureLumpData({test::Miptex{"wall", 16, 16, 1}, test::Miptex{"+0lava", 16, 8, 2},
                                                    test::Miptex{"+1lava", 16, 8, 3}});
    return test::PakArchive({{"progs.dat", base.Build()}, {"maps/e1m1.bsp", test::QuakeMapBsp(lump)}});
  }();
  return archive;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Init(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fresh installation per input: nothing that one package leaves changes the next run.
  test::TempDir dir;
  test::ScopedChdir chdir(dir.Path());
  test::MakeDirs(dir / "quake/id1");
  test::WriteFile(dir / "quake/id1/pak0.pak", QuakeArchive());
  test::WriteFile(dir / "BLDOSRT.TEX", test::TextureListFile({"+0lava=e1m1", "+1lava=e1m1", "wall=e1m1"}));
  test::WriteFile(dir / "fuzz.blx", test::Bytes(data, data + size));
  fuzz::Screen screen;
  RunContext run(screen.Get());
  run.QuakeDirectory = dir / "quake";
  run.arguments = {dir / "fuzz"};
  fuzz::RunToEnd([&] { ProcessPackages(run); });
  return 0;
}
