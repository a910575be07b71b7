/*
 * Turns a BSP file into the data of a pack entry. Reading checks the version, splits the file into
 * lumps and tries to list the texture names by slot; writing puts the map head before the BSP. The
 * optional slot names link the two steps: without them the texture lump stays, even when the
 * caller asks to leave it out.
 */
#include "pack/bsp_packing.h"

#include "mapgen/map_record_writer.h"
#include "pack/input_file.h"
#include "pack/pack_error.h"
#include "platform/byte_cursor.h"
#include "platform/char_arrays.h"
#include "textures/texture_lump_writer.h"
#include "textures/texture_name_block.h"

namespace bldosrt {
namespace {

constexpr std::int32_t kPackedBspVersion = 29;

// The slot names of a texture lump; none when a slot's header lies outside the lump.
std::optional<std::vector<std::string>> SlotNames(const std::vector<std::uint8_t>& lump) {
  ByteReader reader(lump);
  const std::int32_t count = reader.ReadI32();
  // Widened to 64 bits, as 4 * count could overflow 32. A count of 3 needs at least 16 bytes; past
  // this test the offset reads below stay inside the lump.
  if (reader.Failed() || count < 0 || 4 + 4 * static_cast<std::int64_t>(count) > static_cast<std::int64_t>(lump.size())) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t offset = reader.ReadI32();
    if (offset == kEmptyTextureSlot) {
      // Keeps each name's index equal to its slot number.
      names.emplace_back();
      continue;
    }
    // In a lump of 100 bytes, 84 is the last offset accepted.
    if (offset < 0 || static_cast<std::int64_t>(offset) + 16 > static_cast<std::int64_t>(lump.size())) {
      return std::nullopt;
    }
    std::string name(reinterpret_cast<const char*>(lump.data()) + offset, 16);
    name = CharsToString(name);
    // A name that a line of the name block cannot hold is looked for nowhere: the BSP goes whole.
    if (name.empty() || name.find_first_of("\r\n") != std::string::npos || name == kEmptySlotName) {
      return std::nullopt;
    }
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

BspInput ReadBspInput(const std::string& host_path) {
  const std::vector<std::uint8_t> file = ReadInputFile(host_path);
  ByteReader version(file);
  const std::int32_t found = version.ReadI32();
  if (version.Failed()) throw PackInputError(host_path, 0, "is too short for a BSP");
  if (found != kPackedBspVersion) {
    throw PackInputError(host_path, 0, "is a BSP of version " + std::to_string(found) + ", not 29");
  }
  std::optional<BspContents> contents = ReadBspContents(file);
  if (!contents) throw PackInputError(host_path, 0, "has a lump outside the file");
  BspInput bsp{std::move(*contents), std::nullopt};
  // The local contents has been moved from, so the lump is taken from bsp.
  bsp.slot_names = SlotNames(bsp.contents.lumps[kTextureLump]);
  return bsp;
}

std::vector<std::uint8_t> BspEntryData(const std::string& map_name, const BspInput& bsp, bool leave_out_textures) {
  ByteWriter entry;
  PutMapHead(entry, map_name);
  std::optional<std::string> block;
  if (leave_out_textures && bsp.slot_names) block = WriteTextureNameBlock(*bsp.slot_names);
  entry.PutBytes(WriteBsp(bsp.contents, block));
  return entry.Take();
}

}  // namespace bldosrt
