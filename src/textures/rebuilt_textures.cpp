#include "textures/rebuilt_textures.h"

#include "install/names.h"
#include "platform/char_arrays.h"
#include "textures/miptex.h"
#include "textures/texture_lump.h"
#include "textures/texture_wad.h"

namespace bldosrt {
namespace {

constexpr auto kHeaderSize = static_cast<std::int64_t>(kWadHeaderSize);
constexpr auto kEntrySize = static_cast<std::int64_t>(kWadEntrySize);
constexpr auto kNameOffset = static_cast<std::int64_t>(kWadEntryNameOffset);

// A header whose name is a WAD texture and which points at no pixels: what a map tool writes for
// a texture it named but could not load.
bool HoldsNoPixels(const MiptexHeader& header) {
  return header.width == 0 || header.height == 0 || header.mip_offsets[0] == 0;
}

}  // namespace

std::optional<std::set<std::string>> WadLumpNames(ReadStream& wad) {
  const std::int64_t base = wad.Position();
  const std::string magic = wad.ReadString(4);
  const std::int32_t count = wad.ReadI32();
  const std::int32_t directory = wad.ReadI32();
  if (wad.Failed() || magic != "WAD2" || count < 0 || directory < kHeaderSize) return std::nullopt;
  // The directory must fit the file before its entries are read.
  if (base + directory + static_cast<std::int64_t>(count) * kEntrySize > wad.Size()) return std::nullopt;
  std::set<std::string> names;
  for (std::int32_t i = 0; i < count; ++i) {
    wad.Seek(base + directory + i * kEntrySize + kNameOffset);
    const std::string field = wad.ReadString(kMiptexNameSize);
    names.insert(LowerCased(CharsToString(field)));
  }
  if (wad.Failed()) return std::nullopt;
  return names;
}

std::optional<RebuiltTextures> CheckRebuiltTextures(ReadStream& bsp, const std::set<std::string>& wad_names) {
  const std::optional<TextureLump> lump = ReadTextureLump(bsp);
  if (!lump) return std::nullopt;
  RebuiltTextures rebuilt;
  rebuilt.slots = lump->slots.size();
  for (const std::int32_t slot : lump->slots) {
    const std::optional<MiptexHeader> header = ReadSlotHeader(bsp, *lump, slot);
    if (!header) {
      ++rebuilt.empty_slots;
    } else if (wad_names.contains(LowerCased(CharsToString(header->name))) && HoldsNoPixels(*header)) {
      ++rebuilt.empty_slots;
    }
  }
  return rebuilt;
}

}  // namespace bldosrt
