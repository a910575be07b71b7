#include "mapgen/map_format.h"

namespace bldosrt {

FaceRecord ReadFaceRecord(ByteReader& reader) {
  FaceRecord face;
  face.normal.x = reader.ReadF64();
  face.normal.y = reader.ReadF64();
  face.normal.z = reader.ReadF64();
  face.distance = reader.ReadF64();
  face.x_offset = reader.ReadF64();
  face.y_offset = reader.ReadF64();
  face.rotation = reader.ReadF64();
  face.x_scale = reader.ReadF64();
  face.y_scale = reader.ReadF64();
  return face;
}

}  // namespace bldosrt
