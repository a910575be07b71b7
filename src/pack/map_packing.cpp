/*
 * Turns a parsed map source into the record tree of a map entry, and lists the textures it uses.
 * MapTreeOf makes the world node from the first entity and hangs the world's brushes and then the
 * other entities below it, with BrushNodeOf converting brushes and KeyBlockOf joining keys.
 * MapEntryDataOf serializes that tree and reports a limit fault as one of the input file.
 */
#include "pack/map_packing.h"

#include <set>

#include "install/names.h"
#include "pack/pack_error.h"
#include "pack/texture_fit.h"

namespace bldosrt {
namespace {

std::string KeyBlockOf(const SourceEntity& entity, const std::string& file_name) {
  std::string block;
  for (const auto& [key, value] : entity.keys) {
    // A reader splits the block at line ends and each line at its first "=", so only a value may
    // hold "=": key "a" with value "b=c" becomes a=b=c.
    if (key.find_first_of("=\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
      throw PackInputError(file_name, entity.line, "the key \"" + key + "\" cannot be packed: a key holds no \"=\" and no line end, a value no line end");
    }
    if (!block.empty()) block += "\r\n";
    block += key + "=" + value;
  }
  return block;
}

MapRecordNode BrushNodeOf(const SourceBrush& source) {
  // The fit below changes the brush, so it works on a copy and the caller's source stays as read.
  SourceBrush brush = source;
  FitValveOffsetsToWrittenNumbers(brush);
  MapRecordNode node;
  node.kind = MapRecordKind::kBrush;
  for (const SourceFace& face : brush.faces) {
    node.faces.push_back(BrushFace{FaceRecord{face.normal, face.distance, face.x_offset, face.y_offset, face.rotation,
                                              face.x_scale, face.y_scale},
                                   face.texture});
  }
  return node;
}

MapRecordNode EntityNodeOf(const SourceEntity& entity, const std::string& file_name) {
  MapRecordNode node;
  node.kind = entity.brushes.empty() ? MapRecordKind::kPointEntity : MapRecordKind::kBrushEntity;
  node.keys = KeyBlockOf(entity, file_name);
  for (const SourceBrush& brush : entity.brushes) node.children.push_back(BrushNodeOf(brush));
  return node;
}

}  // namespace

MapRecordNode MapTreeOf(const SourceMap& map, const std::string& file_name) {
  MapRecordNode world;
  world.kind = MapRecordKind::kBrushEntity;
  // Without entities the world node stays empty; front() below needs at least one.
  if (map.entities.empty()) return world;
  const SourceEntity& worldspawn = map.entities.front();
  world.keys = KeyBlockOf(worldspawn, file_name);
  for (const SourceBrush& brush : worldspawn.brushes) world.children.push_back(BrushNodeOf(brush));
  for (std::size_t i = 1; i < map.entities.size(); ++i) world.children.push_back(EntityNodeOf(map.entities[i], file_name));
  return world;
}

std::vector<std::uint8_t> MapEntryDataOf(const std::string& map_name, const SourceMap& map,
                                         const std::string& file_name) {
  try {
    return WriteMapEntryData(map_name, MapTreeOf(map, file_name));
  } catch (const MapRecordLimitError& error) {
    // A key fault from MapTreeOf is already a PackInputError and passes this handler with its
    // entity's line.
    throw PackInputError(file_name, 0, std::string("cannot be packed: ") + error.what());
  }
}

std::vector<std::string> MapTextureNames(const SourceMap& map) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const SourceEntity& entity : map.entities) {
    for (const SourceBrush& brush : entity.brushes) {
      for (const SourceFace& face : brush.faces) {
        // The names are returned in lower case: "Wall1" and "WALL1" give one "wall1".
        if (seen.insert(LowerCased(face.texture)).second) names.push_back(LowerCased(face.texture));
      }
    }
  }
  return names;
}

}  // namespace bldosrt
