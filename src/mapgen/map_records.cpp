/*
 * Walks the tree of map records depth first: WriteRecordList hands each record to WriteRecord, and
 * the writers of brush entities and groups call back into WriteRecordList. The stream position is
 * shared, so a writer must consume its whole record even when its output is null. Which outputs
 * are passed down decides whether entities or brushes get written.
 */
#include "mapgen/map_records.h"

#include "mapgen/brush_writer.h"
#include "mapgen/duplicator.h"
#include "mapgen/entity_keys.h"

namespace bldosrt {

std::vector<std::uint8_t> ReadRecordKinds(MapWalk& walk) {
  const std::uint16_t count = walk.ReadU16();
  // Each record needs one kind byte, so a count of 500 with 499 bytes left stops here, before the
  // vector is allocated.
  walk.Require(count);
  std::vector<std::uint8_t> kinds(count);
  walk.ReadBytes(kinds.data(), kinds.size());
  return kinds;
}

MapRecordKind CheckedKind(MapWalk& walk, std::uint8_t kind) {
  if (kind > kMaxMapRecordKind) walk.Fail(kInvalidDatas);
  return static_cast<MapRecordKind>(kind);
}

void WriteRecordList(MapWalk& walk, RecordOutputs outputs, TransformChain& chain) {
  const MapWalk::NestingLevel level(walk);
  // Taken before the count is read, because a Duplicator in this list is told where that count
  // stands.
  const std::int64_t list_start = walk.Position();
  const std::vector<std::uint8_t> kinds = ReadRecordKinds(walk);
  for (const std::uint8_t kind : kinds) {
    WriteRecord(CheckedKind(walk, kind), walk, outputs, list_start, chain);
  }
}

void WriteRecord(MapRecordKind kind, MapWalk& walk, RecordOutputs outputs, std::int64_t list_start,
                 TransformChain& chain) {
  if (walk.Copying()) walk.CountCopiedRecord();
  switch (kind) {
    case MapRecordKind::kPointEntity:
      WritePointEntity(walk, outputs, list_start, chain);
      break;
    case MapRecordKind::kBrushEntity:
      WriteBrushEntity(walk, outputs, list_start, chain);
      break;
    case MapRecordKind::kBrush:
      WriteBrush(walk, outputs.brush_out, chain);
      break;
    case MapRecordKind::kGroup:
      WriteGroup(walk, outputs, list_start, chain);
      break;
    case MapRecordKind::kDuplicator:
      WriteDuplicator(walk, outputs, list_start, chain);
      break;
  }
}

void WritePointEntity(MapWalk& walk, RecordOutputs outputs, std::int64_t, TransformChain& chain) {
  WriteEntityKeys(walk, outputs.entity_out, chain);
  if (outputs.entity_out != nullptr) outputs.entity_out->Write("}\r\n");
}

void WriteBrushEntity(MapWalk& walk, RecordOutputs outputs, std::int64_t, TransformChain& chain) {
  OutStream* const out = outputs.entity_out;
  WriteEntityKeys(walk, out, chain);
  if (out == nullptr) {
    // Nothing is written, yet the children are walked so that the stream ends at the record after
    // this entity.
    WriteRecordList(walk, RecordOutputs{}, chain);
    return;
  }
  const std::int64_t children = walk.Position();
  // This walk passes over nested entities, since a .map entity cannot stand inside another's
  // braces.
  WriteRecordList(walk, RecordOutputs{nullptr, out}, chain);
  out->Write("}\r\n");
  WriteDeferredEntities(walk, children, *out, chain);
}

void WriteDeferredEntities(MapWalk& walk, std::int64_t children, OutStream& out, TransformChain& chain) {
  // The first walk ended here, past the children; the caller's next record starts at this
  // position.
  const std::int64_t after = walk.Position();
  walk.Seek(children);
  WriteRecordList(walk, RecordOutputs{&out, nullptr}, chain);
  walk.Seek(after);
}

void WriteGroup(MapWalk& walk, RecordOutputs outputs, std::int64_t, TransformChain& chain) {
  WriteEntityKeys(walk, nullptr, chain);
  WriteRecordList(walk, outputs, chain);
}

}  // namespace bldosrt
