/*
 * Builds BSP files byte by byte and takes them apart again. Sample lumps fill a BspImage, single
 * lumps or the version are then replaced, and BuildBsp turns the image into bytes; without a name
 * block, ReadBspImage cuts those bytes back into the same lumps. Texture lumps have a builder and
 * a reader of their own, which agree on offsets counted from the lump's start and on -1 for an
 * empty slot. No state is kept between calls, and lump fields that point outside the file end in
 * an exception instead of a short read.
 */
#include "support/bsp_builder.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "platform/byte_cursor.h"

namespace bldosrt::test {
namespace {

constexpr std::size_t kTextureLumpIndex = 2;

std::int32_t ReadI32At(const Bytes& bytes, std::size_t position) {
  if (position + 4 > bytes.size()) throw std::runtime_error("read past the end of a test file");
  return static_cast<std::int32_t>(DecodeU32(bytes.data() + position));
}

// The sum is formed in 64 bits, so an offset and a length that each fit 32 bits can't overflow
// before the comparison.
Bytes Slice(const Bytes& bytes, std::int64_t start, std::int64_t length) {
  if (start < 0 || length < 0 || start + length > static_cast<std::int64_t>(bytes.size())) {
    throw std::runtime_error("slice outside a test file");
  }
  return Bytes(bytes.begin() + start, bytes.begin() + start + length);
}

// One texinfo record naming a texture slot: axes that map x and y to s and t, the slot, no flags.
void PutTexinfo(ByteWriter& writer, std::int32_t slot) {
  // s is x and t is y, unscaled and without an offset. The eight floats take 32 bytes, so the slot
  // lands at byte 32 of a 40-byte record.
  const float axes[8] = {1, 0, 0, 0, 0, 1, 0, 0};
  for (const float axis : axes) writer.PutU32(std::bit_cast<std::uint32_t>(axis));
  writer.PutI32(slot);  // 32
  writer.PutI32(0);     // 36: flags
}

// One face record in a version's layout: plane, side, first edge and edge count, the texinfo,
// four light styles, the light offset.
void PutFace(ByteWriter& writer, const FaceLayout& layout, std::int32_t texinfo) {
  const std::int32_t fields[] = {0, 0, 0, 3, texinfo};  // plane, side, first edge, edges, texinfo
  for (std::size_t i = 0; i < 5; ++i) {
    // The first edge (i == 2) stays 32 bits wide in the narrow layout too. A narrow record is thus
    // 2 + 2 + 4 + 2 + 2 + 4 + 4 = 20 bytes, a wide one 28.
    if (layout.wide || i == 2) writer.PutI32(fields[i]);
    else writer.PutU16(static_cast<std::uint16_t>(fields[i]));
  }
  writer.PutU32(0xFFFFFFFFu);  // no light styles
  writer.PutI32(-1);           // no light map
}

}  // namespace

BspImage SampleLumps(const Bytes& texture_lump) {
  BspImage image;
  for (std::size_t i = 0; i < kBspLumps; ++i) {
    // Lump 0 gets 1 byte, lump 1 gets 6, lump 3 gets 13: the part added to 4 * i is 1 to 3, so no
    // length is a multiple of 4. Contents start at 16 * i + 1, which gives each lump a different
    // first byte.
    const std::size_t length = 4 * i + 1 + i % 3;
    for (std::size_t k = 0; k < length; ++k) image.lumps[i].push_back(static_cast<std::uint8_t>(16 * i + k + 1));
  }
  image.lumps[kTextureLumpIndex] = texture_lump;
  return image;
}

Bytes BuildBsp(const BspImage& image, const std::optional<std::string>& texture_names) {
  ByteWriter writer;
  writer.PutI32(image.version);
  // The lumps' positions are known only once they are written, so 30 zeros hold the place of the
  // 15 offset and length pairs.
  for (std::size_t i = 0; i < 2 * kBspLumps; ++i) writer.PutI32(0);  // filled in below
  std::array<std::pair<std::int32_t, std::int32_t>, kBspLumps> fields{};
  // The index is unsigned, so it is tested before it is decremented; the loop runs from 14 down to
  // 0 and ends without wrapping.
  for (std::size_t k = kBspLumps; k-- > 0;) {
    if (k == kTextureLumpIndex && texture_names) continue;
    fields[k] = {static_cast<std::int32_t>(writer.Size()), static_cast<std::int32_t>(image.lumps[k].size())};
    writer.PutBytes(image.lumps[k]);
  }
  if (texture_names) {
    // This must run after the loop: the writer's size is then the end of the last lump, which is
    // where the name block starts.
    fields[kTextureLumpIndex] = {-static_cast<std::int32_t>(writer.Size()),
                                 static_cast<std::int32_t>(texture_names->size())};
    writer.PutText(*texture_names);
  }
  Bytes file = writer.Take();
  for (std::size_t i = 0; i < kBspLumps; ++i) SetLumpFields(file, 0, i, fields[i].first, fields[i].second);
  return file;
}

Bytes BspEntryData(std::string_view map_name, const BspImage& image, const std::optional<std::string>& texture_names) {
  Bytes data = MapHead(map_name);
  // Offsets inside the BSP count from its own start, not from the start of the entry, so changing
  // them later with SetLumpFields takes the length of the head as `base`.
  const Bytes bsp = BuildBsp(image, texture_names);
  data.insert(data.end(), bsp.begin(), bsp.end());
  return data;
}

void SetLumpFields(Bytes& file, std::size_t base, std::size_t lump, std::int32_t offset, std::int32_t length) {
  ByteWriter fields;
  fields.PutI32(offset);
  fields.PutI32(length);
  // The version takes the first 4 bytes. With base 0, lump 2 has its fields at 20 to 27 and lump
  // 14 at 116 to 123, the end of the header.
  const std::size_t at = base + 4 + 8 * lump;
  if (at + 8 > file.size()) throw std::runtime_error("lump fields outside a test file");
  std::copy(fields.Bytes().begin(), fields.Bytes().end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

// The fields are returned unchecked, so the negative texture offset of a file with a name block
// can be inspected here, while ReadBspImage throws on it.
BspLayout ReadBspLayout(const Bytes& file) {
  BspLayout layout;
  layout.version = ReadI32At(file, 0);
  for (std::size_t i = 0; i < kBspLumps; ++i) {
    layout.lumps[i] = {ReadI32At(file, 4 + 8 * i), ReadI32At(file, 8 + 8 * i)};
  }
  return layout;
}

BspImage ReadBspImage(const Bytes& file) {
  const BspLayout layout = ReadBspLayout(file);
  BspImage image;
  image.version = layout.version;
  for (std::size_t i = 0; i < kBspLumps; ++i)
    image.lumps[i] = Slice(file, layout.lumps[i].first, layout.lumps[i].second);
  return image;
}

std::vector<std::optional<Bytes>> TextureLumpRecords(const Bytes& lump) {
  const std::int32_t count = ReadI32At(lump, 0);
  // The count is checked before the loop, so a huge one is refused at once; widening it to 64 bits
  // keeps 4 * count from overflowing.
  if (count < 0 || 4 + 4 * static_cast<std::int64_t>(count) > static_cast<std::int64_t>(lump.size())) {
    throw std::runtime_error("texture lump count beyond the lump");
  }
  std::vector<std::optional<Bytes>> records;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t offset = ReadI32At(lump, 4 + 4 * static_cast<std::size_t>(i));
    if (offset == -1) {
      records.push_back(std::nullopt);
      continue;
    }
    const auto at = static_cast<std::size_t>(offset);
    // Width and height lie 16 and 20 bytes into the record. A 16 x 16 texture has 256 * 85 / 64 =
    // 340 pixel bytes, the full image and its 1/4, 1/16 and 1/64 reductions, so its record takes
    // 380 bytes.
    const std::uint32_t pixels = static_cast<std::uint32_t>(ReadI32At(lump, at + 16)) *
                                 static_cast<std::uint32_t>(ReadI32At(lump, at + 20)) * 85u / 64u;
    records.push_back(Slice(lump, offset, 40 + static_cast<std::int64_t>(pixels)));
  }
  return records;
}

Bytes TextureLumpWithSlots(const std::vector<std::optional<Miptex>>& slots) {
  ByteWriter writer;
  writer.PutI32(static_cast<std::int32_t>(slots.size()));
  Bytes records;
  // Records begin right behind the count and the offsets: with three slots at 4 + 4 * 3 = 16. If
  // slot 0 holds 380 bytes and slot 1 is empty, the offsets are 16, -1 and 396.
  const auto table_end = static_cast<std::int32_t>(4 + 4 * slots.size());
  for (const std::optional<Miptex>& slot : slots) {
    if (!slot) {
      writer.PutI32(-1);
      continue;
    }
    writer.PutI32(table_end + static_cast<std::int32_t>(records.size()));
    const Bytes record = MiptexRecord(*slot);
    records.insert(records.end(), record.begin(), record.end());
  }
  writer.PutBytes(records);
  return writer.Take();
}

Bytes QuakeMapBsp(const Bytes& texture_lump, std::int32_t version) {
  BspImage image = SampleLumps(texture_lump);
  image.version = version;
  return BuildBsp(image);
}

Bytes QuakeMapOfTextures(const std::vector<std::string>& names, std::int32_t version) {
  std::vector<Miptex> records;
  std::uint8_t seed = 1;
  // The seed goes up with each name, so neighbouring textures of the same size are built from
  // different seeds.
  for (const std::string& name : names) records.push_back(Miptex{name, 16, 16, seed++});
  return QuakeMapBsp(TextureLumpData(records), version);
}

Bytes MapToolBsp(const Bytes& texture_lump, const std::vector<std::int32_t>& face_slots, std::int32_t version) {
  const bool wide = version == kBsp2Version || version == k2psbVersion;
  const FaceLayout& layout = wide ? kFaceWide : kFace29;
  BspImage image = SampleLumps(texture_lump);
  image.version = version;
  ByteWriter texinfo;
  ByteWriter faces;
  for (std::size_t face = 0; face < face_slots.size(); ++face) {
    // Each face gets a texinfo of its own, even when two faces share a slot, so the face's index
    // is also its texinfo index.
    PutTexinfo(texinfo, face_slots[face]);
    PutFace(faces, layout, static_cast<std::int32_t>(face));
    // Guards the agreement between PutFace and the layout's declared size; the total is compared
    // after each face, so the first deviating record stops the build.
    if (faces.Size() != (face + 1) * layout.size) throw std::logic_error("a face record of the wrong size");
  }
  image.lumps[kTexinfoLump] = texinfo.Take();
  image.lumps[kFaceLump] = faces.Take();
  return BuildBsp(image);
}

}  // namespace bldosrt::test
