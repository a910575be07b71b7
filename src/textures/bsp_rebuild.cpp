#include "textures/bsp_rebuild.h"

#include <cstdint>
#include <map>
#include <vector>

#include "platform/byte_cursor.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"
#include "textures/bsp_header.h"
#include "textures/output_file.h"
#include "textures/texture_copy.h"
#include "textures/texture_name_block.h"

namespace bldosrt {
namespace {

constexpr const char* kNotValidBsp = "The encapsulated file is not a valid .bsp";
constexpr const char* kNotEnoughInformation = "The encapsulated .bsp does not contain enough information to be rebuilt";
constexpr std::int32_t kEmptySlotOffset = -1;

// Where a rebuild reads and writes: the package at the encapsulated BSP and the new file.
struct Rebuild {
  Console& console;
  TextureList& list;
  const std::string& quake_directory;
  ReadStream& package;
  std::int64_t base;  // the encapsulated BSP's first byte in the package
  OutputFile& output;
};

// True when `length` bytes from `start` lie inside the package; a lump or name block that runs
// past its end cannot be rebuilt, and copying what is there would leave a BSP whose header lies.
bool HeldByPackage(const ReadStream& package, std::int64_t start, std::int64_t length) {
  return start >= 0 && length >= 0 && start + length <= package.Size();
}

// Where a present lump's data lies in the package; one that runs past its end is damage.
std::int64_t HeldLumpStart(Console& console, const ReadStream& package, std::int64_t base, const BspLump& lump) {
  const std::int64_t start = base + lump.offset;
  if (!HeldByPackage(package, start, lump.length)) FatalError(console, kNotEnoughInformation);
  return start;
}

void CopyLump(Rebuild& rebuild, const BspLump& lump) {
  // A present lump of length 0 reads nothing, so its offset is never sought: a stray offset
  // must not fail the package stream for the entries that follow.
  if (lump.length <= 0) return;
  rebuild.package.Seek(HeldLumpStart(rebuild.console, rebuild.package, rebuild.base, lump));
  CopyBytes(rebuild.package, rebuild.output, lump.length);
}

// The TextureNameBlock of a left-out texture lump: `length` bytes at minus `offset`. The block is
// read whole at its stored length, 65,536 bytes or more included, once the package is known to
// hold it; nothing cuts the length to 16 bits and reads a part of the names.
std::string ReadTextureNameBlock(Console& console, ReadStream& package, std::int64_t base, const BspLump& lump) {
  const std::int64_t start = base - static_cast<std::int64_t>(lump.offset);
  if (!HeldByPackage(package, start, lump.length)) FatalError(console, kNotEnoughInformation);
  if (lump.length == 0) return std::string();
  package.Seek(start);
  return package.ReadString(static_cast<std::size_t>(lump.length));
}

// The encapsulated BSP's header at its place in the package, where the entry's data starts at
// the stream's position; a version other than 28 or 29 is damage.
BspHeader ReadEncapsulatedHeader(Console& console, ReadStream& package, std::int64_t& base) {
  const std::int64_t entry_start = package.Position();
  base = entry_start + package.ReadI32();
  package.Seek(base);
  const BspHeader header = ReadBspHeader(package);
  if (!IsBspVersion(header.version)) FatalError(console, kNotValidBsp);
  return header;
}

// Writes the texture lump again from the names of its block; gives its new length.
std::int32_t RebuildTextureLump(Rebuild& rebuild, const BspLump& lump) {
  const std::vector<std::string> names =
      SplitTextureNameBlock(ReadTextureNameBlock(rebuild.console, rebuild.package, rebuild.base, lump));
  OutputFile& output = rebuild.output;
  const std::int64_t lump_start = output.Position();
  ByteWriter count;
  count.PutI32(static_cast<std::int32_t>(names.size()));
  output.Write(count.Bytes().data(), count.Size());
  const std::vector<std::uint8_t> slot_room(4 * names.size(), 0);
  output.Write(slot_room.data(), slot_room.size());
  ByteWriter slots;
  // A name listed again shares the record of its first slot (engines read each slot at its
  // offset), so a block that repeats one large texture thousands of times costs one record.
  std::map<std::string, std::int32_t> written;
  for (const std::string& name : names) {
    if (name == kEmptySlotName) {
      slots.PutI32(kEmptySlotOffset);
      continue;
    }
    if (const auto first = written.find(name); first != written.end()) {
      slots.PutI32(first->second);
      continue;
    }
    const auto offset = static_cast<std::int32_t>(output.Position() - lump_start);
    slots.PutI32(offset);
    written.emplace(name, offset);
    CopyTexture(rebuild.console, rebuild.list, rebuild.quake_directory, name, output, true);
  }
  output.Overwrite(lump_start + 4, slots.Take());
  return static_cast<std::int32_t>(output.Position() - lump_start);
}

// Writes the lumps in index order from offset 124 on, each at a multiple of 4; gives the header
// of the new file.
BspHeader WriteLumps(Rebuild& rebuild, const BspHeader& header) {
  BspHeader rebuilt = header;
  for (std::size_t i = 0; i < kBspLumpCount; ++i) {
    const std::int64_t lump_start = rebuild.output.Position();
    const BspLump& lump = header.lumps[i];
    if (lump.offset > 0) {
      CopyLump(rebuild, lump);
    } else if (i != kTextureLump) {
      FatalError(rebuild.console, kNotEnoughInformation);
    } else {
      rebuilt.lumps[i].length = RebuildTextureLump(rebuild, lump);
    }
    rebuilt.lumps[i].offset = static_cast<std::int32_t>(lump_start);
    rebuild.output.PadToFour();
  }
  return rebuilt;
}

}  // namespace

void RebuildBsp(Console& console, TextureList& list, const std::string& quake_directory, ReadStream& package,
                const std::string& path) {
  std::int64_t base = 0;
  const BspHeader header = ReadEncapsulatedHeader(console, package, base);
  OutputFile output(console.output_budget);
  if (!output.CreateWhole(path)) ThrowIoError("creating " + path);
  const std::vector<std::uint8_t> placeholder = WriteBspHeader(header);
  output.Write(placeholder.data(), placeholder.size());
  try {
    Rebuild rebuild{console, list, quake_directory, package, base, output};
    output.Overwrite(0, WriteBspHeader(WriteLumps(rebuild, header)));
  } catch (...) {
    // A map cut off in the middle is of no use to the engine or the map tools; it goes.
    output.Abandon();
    DeleteFile(path);
    throw;
  }
  if (!output.Close()) ThrowIoError("writing " + path);
}

BspInspection InspectBsp(Console& console, ReadStream& package) {
  std::int64_t base = 0;
  const BspHeader header = ReadEncapsulatedHeader(console, package, base);
  BspInspection inspection;
  // The lumps in the order RebuildBsp meets them, so the first damage it would stop at is the one
  // reported.
  for (std::size_t i = 0; i < kBspLumpCount; ++i) {
    const BspLump& lump = header.lumps[i];
    if (lump.offset > 0) {
      if (lump.length > 0) HeldLumpStart(console, package, base, lump);
    } else if (i != kTextureLump) {
      FatalError(console, kNotEnoughInformation);
    } else {
      inspection.texture_lump_left_out = true;
      inspection.texture_names = SplitTextureNameBlock(ReadTextureNameBlock(console, package, base, lump));
    }
  }
  return inspection;
}

}  // namespace bldosrt
