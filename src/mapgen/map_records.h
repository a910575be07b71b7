#pragma once

#include <cstdint>
#include <vector>

#include "mapgen/geometry.h"
#include "mapgen/map_format.h"
#include "mapgen/map_walk.h"
#include "platform/streams.h"

namespace bldosrt {

// The two outputs that travel down the record tree: EntityOut receives entities, BrushOut
// brushes. A missing output means that records of that sort are read past here, because they
// are written by another walk over the same records.
struct RecordOutputs {
  OutStream* entity_out = nullptr;
  OutStream* brush_out = nullptr;

  bool WritesNothing() const { return entity_out == nullptr && brush_out == nullptr; }
};

// WriteRecordList: reads the RecordList at the stream position and writes its records in order,
// each by the writer of its kind with the same outputs and chain. A kind above 4 stops the run
// with "Invalid datas".
void WriteRecordList(MapWalk& walk, RecordOutputs outputs, TransformChain& chain);

// Reads a list's count and kind bytes (the stream then stands at its first record).
std::vector<std::uint8_t> ReadRecordKinds(MapWalk& walk);
// Stops the run with "Invalid datas" for a kind byte above 4.
MapRecordKind CheckedKind(MapWalk& walk, std::uint8_t kind);

// The writer of one record of the given kind; `list_start` is the stream position of the count of
// the list that holds it.
void WriteRecord(MapRecordKind kind, MapWalk& walk, RecordOutputs outputs, std::int64_t list_start,
                 TransformChain& chain);

// The writers of the record kinds other than Brush (brush_writer.h) and Duplicator
// (duplicator.h), with the same parameters as WriteRecord.
void WritePointEntity(MapWalk& walk, RecordOutputs outputs, std::int64_t list_start, TransformChain& chain);
// A brush entity writes its key lines, then the brushes below it (directly, or through groups and
// duplicators) in the order met, then "}", then its DeferredEntities.
void WriteBrushEntity(MapWalk& walk, RecordOutputs outputs, std::int64_t list_start, TransformChain& chain);
// DeferredEntities: the entities below a brush entity (directly, or through groups and
// duplicators), in the order met, each with its own nested entities right after it; they follow
// the entity's closing brace. They are written by walking the entity's children (whose list
// starts at `children`) a second time, entities only, so none of their text is held in memory
// however large they are: the package can be read twice where the map file is written once.
void WriteDeferredEntities(MapWalk& walk, std::int64_t children, OutStream& out, TransformChain& chain);
void WriteGroup(MapWalk& walk, RecordOutputs outputs, std::int64_t list_start, TransformChain& chain);

}  // namespace bldosrt
