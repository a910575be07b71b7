#include "textures/rebuilt_textures.h"

#include <algorithm>
#include <vector>

#include "install/names.h"
#include "platform/char_arrays.h"
#include "textures/bsp_faces.h"
#include "textures/bsp_header.h"
#include "textures/miptex.h"
#include "textures/texture_lump.h"
#include "textures/wad_layout.h"

namespace bldosrt {
namespace {

constexpr auto kHeaderSize = static_cast<std::int64_t>(kWadHeaderSize);
constexpr auto kEntrySize = static_cast<std::int64_t>(kWadEntrySize);

// Reads a record of `Size` bytes from the stream and decodes it; a short read leaves the stream
// failed and the record zero.
template <std::size_t Size, typename Record>
Record ReadRecord(ReadStream& input, Record (*decode)(ByteReader&)) {
  std::uint8_t bytes[Size];
  input.Read(bytes, sizeof bytes);
  ByteReader reader(bytes);
  return decode(reader);
}

// A header whose name is a WAD texture and which points at no pixels: what a map tool writes for
// a texture it named but could not load.
bool HoldsNoPixels(const MiptexHeader& header) {
  return header.width == 0 || header.height == 0 || header.mip_offsets[0] == 0;
}

// How many records of `size` bytes a lump holds within the file; none for a lump that starts
// outside it.
std::int64_t RecordCount(const ReadStream& bsp, std::int64_t base, const BspLump& lump, std::size_t size) {
  const std::int64_t start = base + lump.offset;
  if (lump.offset < 0 || lump.length <= 0 || start >= bsp.Size()) return 0;
  const std::int64_t end = std::min(bsp.Size(), start + lump.length);
  return (end - start) / static_cast<std::int64_t>(size);
}

// The records of a lump that lie within the file, read in one block.
std::vector<std::uint8_t> LumpRecords(ReadStream& bsp, std::int64_t base, const BspLump& lump, std::size_t size) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(RecordCount(bsp, base, lump, size)) * size);
  if (bytes.empty()) return bytes;
  bsp.Seek(base + lump.offset);
  bsp.Read(bytes.data(), bytes.size());
  return bytes;
}

// The texture slot of each texinfo record; -1 where the record names none.
std::vector<std::int32_t> TexinfoSlots(ReadStream& bsp, std::int64_t base, const BspLump& lump) {
  const std::vector<std::uint8_t> records = LumpRecords(bsp, base, lump, kTexinfoSize);
  std::vector<std::int32_t> slots(records.size() / kTexinfoSize);
  ByteReader reader(records);
  for (std::int32_t& slot : slots) {
    reader.Skip(kTexinfoMiptexOffset);
    slot = reader.ReadI32();
    reader.Skip(kTexinfoSize - kTexinfoMiptexOffset - 4);
  }
  return slots;
}

// Which of the `slot_count` texture slots a face uses through its texinfo. A face or texinfo
// that points outside its lump uses no slot: the engine would refuse such a map for other reasons.
std::vector<bool> UsedSlots(ReadStream& bsp, std::int64_t base, const BspHeader& header, const FaceLayout& layout,
                            std::size_t slot_count) {
  const std::vector<std::int32_t> texinfo_slots = TexinfoSlots(bsp, base, header.lumps[kTexinfoLump]);
  const std::vector<std::uint8_t> faces = LumpRecords(bsp, base, header.lumps[kFaceLump], layout.size);
  const std::size_t field_size = layout.wide ? 4 : 2;
  std::vector<bool> used(slot_count, false);
  ByteReader reader(faces);
  for (std::size_t face = 0; face < faces.size() / layout.size; ++face) {
    reader.Skip(layout.texinfo_offset);
    const std::int64_t texinfo = layout.wide ? reader.ReadI32() : reader.ReadU16();
    reader.Skip(layout.size - layout.texinfo_offset - field_size);
    if (texinfo < 0 || texinfo >= static_cast<std::int64_t>(texinfo_slots.size())) continue;
    const std::int32_t slot = texinfo_slots[static_cast<std::size_t>(texinfo)];
    if (slot >= 0 && static_cast<std::size_t>(slot) < slot_count) used[static_cast<std::size_t>(slot)] = true;
  }
  return used;
}

// The name of the texture in a slot when the slot is missing, as RebuiltTextures names it.
std::optional<std::string> MissingTexture(ReadStream& bsp, const TextureLump& lump, std::size_t index,
                                          const std::set<std::string>& wad_names) {
  const std::optional<MiptexHeader> header = ReadSlotHeader(bsp, lump, lump.slots[index]);
  if (!header) return "miptex #" + std::to_string(index);
  const std::string name = CharsToString(header->name);
  if (wad_names.contains(LowerCased(name)) && HoldsNoPixels(*header)) return name;
  return std::nullopt;
}

}  // namespace

std::optional<std::set<std::string>> WadLumpNames(ReadStream& wad) {
  const std::int64_t base = wad.Position();
  const WadHeader header = ReadRecord<kWadHeaderSize>(wad, ReadWadHeader);
  const std::int32_t count = header.lump_count;
  const std::int32_t directory = header.directory_offset;
  if (wad.Failed() || header.magic != kWadMagic || count < 0 || directory < kHeaderSize) return std::nullopt;
  // The directory must fit the file before its entries are read.
  if (base + directory + static_cast<std::int64_t>(count) * kEntrySize > wad.Size()) return std::nullopt;
  std::set<std::string> names;
  for (std::int32_t i = 0; i < count; ++i) {
    wad.Seek(base + directory + i * kEntrySize);
    names.insert(LowerCased(WadEntryName(ReadRecord<kWadEntrySize>(wad, ReadWadEntry))));
  }
  if (wad.Failed()) return std::nullopt;
  return names;
}

std::optional<RebuiltTextures> CheckRebuiltTextures(ReadStream& bsp, const std::set<std::string>& wad_names) {
  const std::int64_t base = bsp.Position();
  const BspHeader header = ReadBspHeader(bsp);
  const std::optional<FaceLayout> faces = FaceLayoutOf(header.version);
  if (!faces) return std::nullopt;
  const TextureLump lump = ReadTextureLumpOf(bsp, base, header.lumps[kTextureLump]);
  const std::vector<bool> used = UsedSlots(bsp, base, header, *faces, lump.slots.size());
  RebuiltTextures rebuilt;
  for (std::size_t index = 0; index < used.size(); ++index) {
    if (!used[index]) continue;
    ++rebuilt.used;
    const std::optional<std::string> missing = MissingTexture(bsp, lump, index, wad_names);
    if (!missing) continue;
    if (rebuilt.missing++ == 0) rebuilt.first_missing = *missing;
  }
  return rebuilt;
}

}  // namespace bldosrt
