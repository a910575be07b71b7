/*
 * Takes a BSP file apart into its version and lumps, and puts one together with its texture lump
 * in place or replaced by a block of texture names. Writing puts out the lumps first and fills in
 * the header last, since their offsets are known only then.
 */
#include "textures/bsp_writer.h"

#include "platform/byte_cursor.h"
#include "textures/texture_name_block.h"

namespace bldosrt {
namespace {

void PadToFour(ByteWriter& writer) {
  while (writer.Size() % 4 != 0) writer.PutU8(0);
}

}  // namespace

std::optional<BspContents> ReadBspContents(std::span<const std::uint8_t> file) {
  if (file.size() < kBspHeaderSize) return std::nullopt;
  ByteReader reader(file);
  const BspHeader header = ReadBspHeader(reader);
  BspContents bsp;
  bsp.version = header.version;
  for (std::size_t i = 0; i < kBspLumpCount; ++i) {
    const std::int64_t offset = header.lumps[i].offset;
    const std::int64_t length = header.lumps[i].length;
    std::vector<std::uint8_t>& lump = bsp.lumps[i];
    // An offset of 0 or below counts as an absent lump, so a file written with a name block is
    // refused here. The sum is 64-bit, so two large 32-bit fields cannot wrap past the check.
    if (offset <= 0 || length < 0 || offset + length > static_cast<std::int64_t>(file.size())) return std::nullopt;
    lump.assign(file.begin() + offset, file.begin() + offset + length);
  }
  return bsp;
}

std::string WriteTextureNameBlock(std::span<const std::string> slot_names) {
  std::string block;
  for (const std::string& name : slot_names) {
    block += name.empty() ? std::string(kEmptySlotName) : name;
    block += "\r\n";
  }
  return block;
}

std::vector<std::uint8_t> WriteBsp(const BspContents& bsp, const std::optional<std::string>& texture_name_block) {
  BspHeader header;
  header.version = bsp.version;
  ByteWriter writer;
  writer.PutBytes(WriteBspHeader(header));  // a place holder until the lumps have their places
  for (std::size_t i = 0; i < kBspLumpCount; ++i) {
    if (i == kTextureLump && texture_name_block) continue;
    // The length leaves out the padding: a lump of 5 bytes at 124 is stored with length 5, and the
    // next starts at 132.
    header.lumps[i] = {static_cast<std::int32_t>(writer.Size()), static_cast<std::int32_t>(bsp.lumps[i].size())};
    writer.PutBytes(bsp.lumps[i]);
    PadToFour(writer);
  }
  if (texture_name_block) {
    // The minus sign tells a left-out lump from a present one, whose offset is above 0.
    header.lumps[kTextureLump] = {-static_cast<std::int32_t>(writer.Size()),
                                  static_cast<std::int32_t>(texture_name_block->size())};
    writer.PutText(*texture_name_block);
  }
  std::vector<std::uint8_t> file = writer.Take();
  const std::vector<std::uint8_t> fields = WriteBspHeader(header);
  std::copy(fields.begin(), fields.end(), file.begin());
  return file;
}

}  // namespace bldosrt
