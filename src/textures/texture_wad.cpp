#include "textures/texture_wad.h"

#include <cstdint>
#include <vector>

#include "install/names.h"
#include "platform/char_arrays.h"
#include "platform/byte_cursor.h"
#include "platform/io_error.h"
#include "textures/animation_frames.h"
#include "textures/miptex.h"
#include "textures/output_file.h"
#include "textures/texture_copy.h"

namespace bldosrt {
namespace {

constexpr std::size_t kMaxWadName = 23;
constexpr std::uint8_t kMipTextureType = 0x44;
// A directory entry: offset, size, size again, type, compression, 2 bytes, the 16-byte name.
static_assert(4 + 4 + 4 + 1 + 1 + 2 + kMiptexNameSize == kWadEntrySize);

struct WadEntry {
  std::int32_t offset = 0;
  std::int32_t size = 0;
  std::string name;
};

// The names to write, in the set's order, each taken as at most 23 characters. An empty name
// (a face written without a texture) names no texture that any list could hold, so it gets no
// lump instead of ending the run.
std::vector<std::string> WadNames(const UsedTextures& used) {
  std::vector<std::string> names;
  for (const std::string_view name : used) {
    if (!name.empty()) names.push_back(Cut(std::string(name), kMaxWadName));
  }
  return names;
}

AnimationFrames FramesOf(const std::vector<std::string>& names) {
  AnimationFrames frames;
  for (const std::string& name : names) {
    if (!IsAnimatedName(name)) continue;
    for (std::string& frame : FrameFamily(name)) frames.insert(std::move(frame));
  }
  return frames;
}

WadEntry EntryFrom(std::int64_t offset, const OutputFile& file, const std::string& name) {
  return WadEntry{static_cast<std::int32_t>(offset), static_cast<std::int32_t>(file.Position() - offset), name};
}

std::vector<std::uint8_t> WriteDirectory(const std::vector<WadEntry>& directory) {
  ByteWriter writer;
  for (const WadEntry& entry : directory) {
    writer.PutI32(entry.offset);    // 0: file offset of the record
    writer.PutI32(entry.size);      // 4: record size
    writer.PutI32(entry.size);      // 8: uncompressed size, the same
    writer.PutU8(kMipTextureType);  // 12
    writer.PutU8(0);                // 13: compression
    writer.PutU16(0);               // 14
    char name[kMiptexNameSize];
    StringToChars(entry.name, name);  // 16: no terminator when all 16 are used
    for (char c : name) writer.PutU8(static_cast<std::uint8_t>(c));
  }
  return writer.Take();
}

std::vector<std::uint8_t> WriteWadHeader(std::int32_t lump_count, std::int32_t directory_offset) {
  ByteWriter writer;
  writer.PutText("WAD2");
  writer.PutI32(lump_count);
  writer.PutI32(directory_offset);
  return writer.Take();
}

}  // namespace

void BuildTextureWad(Console& console, TextureList& list, const std::string& quake_directory, const std::string& path,
                     const UsedTextures& used) {
  OutputFile file(console.output_budget);
  // Written whole under a temporary name: an engine started by hand never loads a part of it.
  if (!file.CreateReplacing(path)) ThrowIoError("creating " + path);
  const std::uint8_t header_room[kWadHeaderSize] = {};
  file.Write(header_room, sizeof header_room);
  const std::vector<std::string> names = WadNames(used);
  AnimationFrames frames = FramesOf(names);
  std::vector<WadEntry> directory;
  for (const std::string& name : names) {
    const std::int64_t offset = file.Position();
    frames.erase(name);  // written here already
    CopyTexture(console, list, quake_directory, name, file, true);
    directory.push_back(EntryFrom(offset, file, name));
  }
  const std::size_t used_count = directory.size();
  for (const std::string& frame : frames) {
    const std::int64_t offset = file.Position();
    if (CopyTexture(console, list, quake_directory, frame, file, false))
      directory.push_back(EntryFrom(offset, file, frame));
  }
  if (directory.size() > used_count) {
    LogLine(console, "Added " + std::to_string(directory.size() - used_count) + " animated texture frames",
            log_attr::kMessage);
  }
  const std::int64_t directory_offset = file.Position();
  const std::vector<std::uint8_t> stored = WriteDirectory(directory);
  file.Write(stored.data(), stored.size());
  file.Overwrite(
      0, WriteWadHeader(static_cast<std::int32_t>(directory.size()), static_cast<std::int32_t>(directory_offset)));
  if (!file.Close()) ThrowIoError("writing " + path);
}

}  // namespace bldosrt
