#include "textures/texture_wad.h"

#include <cstdint>
#include <vector>

#include "install/names.h"
#include "platform/byte_cursor.h"
#include "platform/io_error.h"
#include "textures/animation_frames.h"
#include "textures/output_file.h"
#include "textures/texture_copy.h"
#include "textures/wad_layout.h"

namespace bldosrt {
namespace {

// A name of the used set as the WAD takes it: at most 23 characters. An empty name (a face
// written without a texture) names no texture that any list could hold, so it gets no lump
// instead of ending the run.
std::string WadName(std::string_view used_name) { return Cut(std::string(used_name), kMaxWadName); }

AnimationFrames FramesOf(const UsedTextures& used) {
  AnimationFrames frames;
  for (const std::string_view used_name : used) {
    const std::string name = WadName(used_name);
    if (name.empty() || !IsAnimatedName(name)) continue;
    for (std::string& frame : FrameFamily(name)) frames.insert(std::move(frame));
  }
  return frames;
}

// Where the records lie: a record starts at its offset and ends where the next one starts (the
// last one where the directory starts), so the offsets alone make the directory. The names come
// from the used set and the frames again, in the same order; a package of thousands of textures
// keeps 4 bytes for each while its WAD is written.
struct WadRecords {
  std::vector<std::int32_t> offsets;
  std::int64_t end = 0;  // where the directory starts

  std::int32_t SizeOf(std::size_t index) const {
    const std::int64_t next = index + 1 < offsets.size() ? offsets[index + 1] : end;
    return static_cast<std::int32_t>(next - offsets[index]);
  }
};

void WriteDirectoryEntry(OutStream& output, std::int32_t offset, std::int32_t size, std::string_view name) {
  ByteWriter writer;
  WriteWadEntry(writer, MipTextureEntry(offset, size, name));
  output.Write(writer.Bytes().data(), writer.Size());
}

// The directory, in the order of the records: the used names, then the frames that were found.
void WriteDirectory(OutStream& output, const WadRecords& records, const UsedTextures& used,
                    const std::vector<std::string>& found_frames) {
  std::size_t index = 0;
  for (const std::string_view used_name : used) {
    const std::string name = WadName(used_name);
    if (name.empty()) continue;
    WriteDirectoryEntry(output, records.offsets[index], records.SizeOf(index), name);
    ++index;
  }
  for (const std::string& frame : found_frames) {
    WriteDirectoryEntry(output, records.offsets[index], records.SizeOf(index), frame);
    ++index;
  }
}

std::vector<std::uint8_t> HeaderBytes(std::int32_t lump_count, std::int32_t directory_offset) {
  ByteWriter writer;
  WriteWadHeader(writer, WadHeader{std::string(kWadMagic), lump_count, directory_offset});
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
  AnimationFrames frames = FramesOf(used);
  WadRecords records;
  for (const std::string_view used_name : used) {
    const std::string name = WadName(used_name);
    if (name.empty()) continue;
    records.offsets.push_back(static_cast<std::int32_t>(file.Position()));
    frames.erase(name);  // written here already
    CopyTexture(console, list, quake_directory, name, file, true);
  }
  const std::size_t used_count = records.offsets.size();
  std::vector<std::string> found_frames;
  for (const std::string& frame : frames) {
    const std::int64_t offset = file.Position();
    if (!CopyTexture(console, list, quake_directory, frame, file, false)) continue;
    records.offsets.push_back(static_cast<std::int32_t>(offset));
    found_frames.push_back(frame);
  }
  if (records.offsets.size() > used_count) {
    LogLine(console, "Added " + std::to_string(records.offsets.size() - used_count) + " animated texture frames",
            log_attr::kMessage);
  }
  records.end = file.Position();
  WriteDirectory(file, records, used, found_frames);
  file.Overwrite(0, HeaderBytes(static_cast<std::int32_t>(records.offsets.size()),
                                static_cast<std::int32_t>(records.end)));
  if (!file.Close()) ThrowIoError("writing " + path);
}

}  // namespace bldosrt
