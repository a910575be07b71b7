#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mapgen/geometry.h"
#include "mapgen/map_format.h"
#include "mapgen/map_walk.h"
#include "platform/streams.h"

namespace bldosrt {

// The Brush writer: reads the Brush record at the stream position and, when `brush_out` is
// given, writes it there as a .map brush of three-point faces, the planes moved by the chain.
// Every texture name is written and recorded in UsedTextures in lower case. Without an output
// the record is only read past.
void WriteBrush(MapWalk& walk, OutStream* brush_out, const TransformChain& chain);

// The room that WriteFaceLine needs: two blanks, three points of three numbers, a texture name
// of up to 255 characters, five numbers and CR LF, and the scratch room of the last number.
inline constexpr std::size_t kFaceLineRoom = 640;

// Writes the .map line of one face at `out` and returns its end: two blanks, the plane's three
// points, the texture name, the five texture numbers as stored, CR LF. `texture` is written as
// given; it holds at most 255 characters.
char* WriteFaceLine(char* out, const FaceRecord& face, std::string_view texture, const TransformChain& chain);

}  // namespace bldosrt
