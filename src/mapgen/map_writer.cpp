#include "mapgen/map_writer.h"

#include "mapgen/map_format.h"
#include "mapgen/map_records.h"
#include "mapgen/map_walk.h"
#include "platform/char_arrays.h"
#include "platform/io_error.h"

namespace bldosrt {

std::string ReadMapName(ReadStream& package, const PackageEntry& entry, MapNameHeader* header) {
  package.Seek(entry.offset);
  // Held in 64 bits so that H - 4 cannot overflow for the most negative H.
  const std::int64_t header_length = package.ReadI32();
  MapNameHeader bytes{};
  if (header_length - 4 > 8) {
    package.Read(bytes.data(), bytes.size());
  } else if (header_length - 4 > 0) {
    package.Read(bytes.data(), static_cast<std::size_t>(header_length - 4));
  }
  const std::string name = CharsToString(std::span(reinterpret_cast<const char*>(bytes.data()), 8));
  if (header) *header = bytes;
  return name.empty() ? "NoName" : name;
}

namespace {

// Positions the walk at the map body; a body that would start inside the length field that
// locates it, or before the entry, is damage.
void SeekMapBody(MapWalk& walk) {
  walk.SeekInEntry(0);
  const std::int32_t header_length = walk.ReadI32();
  if (header_length < static_cast<std::int32_t>(kHeaderLengthSize)) walk.Fail(kInvalidDatas);
  walk.SeekInEntry(header_length);
}

void WriteWorld(MapWalk& walk, OutStream& out) {
  walk.WadKeyPending = true;
  TransformChain chain;
  // The world: a BrushEntity that stands in no list.
  WriteBrushEntity(walk, RecordOutputs{&out, nullptr}, 0, chain);
}

}  // namespace

void WriteMapFile(Console& console, ReadStream& package, const PackageEntry& entry, const std::string& path,
                  UsedTextures& used, CopyBudget& copies) {
  MapWalk walk(console, package, entry, used, copies);
  SeekMapBody(walk);
  WriteStream file(&console.output_budget);
  // The map tools would build a level from a map cut short: the file is there whole or not at
  // all, and a failed write ends the run.
  if (!file.CreateWhole(path)) ThrowIoError("creating " + path);
  WriteWorld(walk, file);
  if (!file.Close()) ThrowIoError("writing " + path);
}

void WriteMap(Console& console, ReadStream& package, const PackageEntry& entry, OutStream& out, UsedTextures& used,
              CopyBudget& copies) {
  MapWalk walk(console, package, entry, used, copies);
  SeekMapBody(walk);
  WriteWorld(walk, out);
}

}  // namespace bldosrt
