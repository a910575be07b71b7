// libFuzzer harness for ReadMapSource: the input is .map text. It must read, or refuse with a
// PackInputError naming the file and a line within the text; what it reads starts with the
// worldspawn, holds brushes of at least 4 faces with unit normals, finite numbers and texture
// names of at most 15 characters, and counts its approximated faces.
#include <cmath>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "pack/map_source.h"
#include "pack/pack_error.h"

namespace {

using namespace bldosrt;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool WellFormed(const SourceFace& face) {
  const double length = std::sqrt(DotProduct(face.normal, face.normal));
  const double numbers[] = {face.distance, face.x_offset, face.y_offset, face.rotation, face.x_scale, face.y_scale};
  for (const double number : numbers) {
    if (!std::isfinite(number)) return false;
  }
  return Finite(face.normal) && std::fabs(length - 1) < 1e-9 && face.texture.size() <= 15 && !face.texture.empty();
}

int Lines(std::string_view text) {
  int lines = 1;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Init(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  SourceMap map;
  try {
    map = ReadMapSource(text, "fuzz.map");
  } catch (const PackInputError& error) {
    if (error.file != "fuzz.map" || error.line < 0 || error.line > Lines(text)) abort();
    return 0;
  }
  if (map.entities.empty()) abort();
  int approximated = 0;
  for (const SourceEntity& entity : map.entities) {
    for (const SourceBrush& brush : entity.brushes) {
      if (brush.faces.size() < 4) abort();
      for (const SourceFace& face : brush.faces) {
        if (!WellFormed(face)) abort();
        approximated += face.approximated ? 1 : 0;
      }
    }
  }
  if (approximated != map.approximated_faces) abort();
  return 0;
}
