#include "textures/texture_source.h"

#include <algorithm>
#include <string>
#include <vector>

#include "install/names.h"
#include "install/quake_files.h"
#include "platform/char_arrays.h"
#include "textures/bsp_header.h"

namespace bldosrt {
namespace {

constexpr std::int64_t kSlotSize = 4;

bool OpenPackageTexture(std::string_view quake_directory, std::string_view location, TextureSource& source) {
  auto stream = std::make_unique<ReadStream>();
  if (!stream->Open(std::string(quake_directory) + "\\BrlkExec" + std::string(location))) return false;
  source.header = ReadMiptexHeader(*stream);
  source.end = stream->Size();
  source.stream = std::move(stream);
  return true;
}

// The slot offsets of a texture lump, from the stream standing at its count. A count larger than
// what the lump can hold stops at the lump's end.
std::vector<std::int32_t> ReadTextureSlots(ReadStream& input, std::int64_t lump_end) {
  const std::int32_t count = input.ReadI32();
  const std::int64_t room = std::max<std::int64_t>((lump_end - input.Position()) / kSlotSize, 0);
  std::vector<std::int32_t> offsets(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, room)));
  for (std::int32_t& offset : offsets) offset = input.ReadI32();
  return offsets;
}

bool OpenMapTexture(Console& console, std::string_view quake_directory, std::string_view location,
                    std::string_view name, TextureSource& source) {
  std::string_view search = name;
  if (!search.empty() && search.back() == '*') search.remove_suffix(1);
  std::unique_ptr<ReadStream> stream =
      FindQuakeFile(console, quake_directory, "maps/" + std::string(location) + ".bsp");
  const std::int64_t base = stream->Position();
  const BspHeader bsp = ReadBspHeader(*stream);
  if (!IsBspVersion(bsp.version)) return false;
  const BspLump& lump = bsp.lumps[kTextureLump];
  const std::int64_t lump_start = base + lump.offset;
  const std::int64_t lump_end = std::min(stream->Size(), lump_start + std::max<std::int32_t>(lump.length, 0));
  stream->Seek(lump_start);
  const std::vector<std::int32_t> slots = ReadTextureSlots(*stream, lump_end);
  for (const std::int32_t slot : slots) {
    // A slot of -1 is a texture the map does not have. Like any slot whose header would lie
    // outside the file, it is passed over without a seek, which would fail the stream for the
    // slots behind it.
    const std::int64_t record = lump_start + slot;
    if (slot < 0 || record + static_cast<std::int64_t>(kMiptexHeaderSize) > stream->Size()) continue;
    stream->Seek(record);
    MiptexHeader header = ReadMiptexHeader(*stream);
    if (!SameText(CharsToString(header.name), search)) continue;
    StringToChars(name, header.name);
    source.header = header;
    source.end = lump_end;
    source.stream = std::move(stream);
    return true;
  }
  return false;
}

}  // namespace

bool OpenTextureSource(Console& console, std::string_view quake_directory, std::string_view location,
                       std::string_view name, TextureSource& source) {
  if (!location.empty() && location.front() == '\\') return OpenPackageTexture(quake_directory, location, source);
  return OpenMapTexture(console, quake_directory, location, name, source);
}

}  // namespace bldosrt
