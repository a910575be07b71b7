// libFuzzer harness for the packer's binary inputs: the input is one file, read as a WAD2 file of
// textures and as a compiled map. Each must read or refuse with a PackInputError naming the file.
// A texture read has the pixels its header asks for; a BSP read is written again, whole and with
// its texture lump left out, as BSP entries whose encapsulated BSP gives back the same lumps.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "mapgen/map_record_writer.h"
#include "pack/bsp_packing.h"
#include "pack/pack_error.h"
#include "pack/wad_textures.h"

namespace {

using namespace bldosrt;

void ReadAsWad(const std::string& path) {
  try {
    const WadTextures wad = ReadWadTextures(path);
    for (const auto& [name, texture] : wad.by_name) {
      if (texture.pixels.size() != MiptexPixelSize(texture.header)) abort();
    }
  } catch (const PackInputError& error) {
    if (error.file != path) abort();
  }
}

void ReadAsBsp(const std::string& path) {
  BspInput bsp;
  try {
    bsp = ReadBspInput(path);
  } catch (const PackInputError& error) {
    if (error.file != path) abort();
    return;
  }
  for (const bool leave_out : {false, true}) {
    const std::vector<std::uint8_t> entry = BspEntryData("fuzz", bsp, leave_out);
    const std::optional<BspContents> read =
        ReadBspContents(std::span<const std::uint8_t>(entry).subspan(static_cast<std::size_t>(kMapHeadLength)));
    const bool left_out = leave_out && bsp.slot_names;
    if (left_out) {
      if (read) abort();  // the texture lump's offset field now points at the names
      continue;
    }
    if (!read || read->lumps != bsp.contents.lumps) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Init(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::At("input.bin");
  test::WriteFile(path, test::Bytes(data, data + size));
  ReadAsWad(path);
  ReadAsBsp(path);
  return 0;
}
