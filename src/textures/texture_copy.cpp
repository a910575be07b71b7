/*
 * Turns a texture name into a location, opens the source there and passes its header, then its
 * pixels, to the output.
 */
#include "textures/texture_copy.h"

#include <algorithm>
#include <vector>

#include "textures/texture_source.h"

namespace bldosrt {

bool CopyTexture(Console& console, TextureList& list, std::string_view quake_directory, const std::string& name,
                 OutStream& output, bool must_find) {
  LoadTextureList(console, list, quake_directory);
  const std::optional<std::string> location = FindTextureLocation(list, name);
  TextureSource source;
  if (location && OpenTextureSource(console, list, quake_directory, *location, name, source)) {
    const std::vector<std::uint8_t> header = WriteMiptexHeader(source.header);
    output.Write(header.data(), header.size());
    const std::int64_t held = std::max<std::int64_t>(source.end - source.stream->Position(), 0);
    // A 64 x 64 texture needs 5440 bytes; with 5000 left before the end, only 5000 are copied.
    CopyBytes(*source.stream, output, std::min<std::int64_t>(MiptexPixelSize(source.header), held));
    return true;
  }
  // A listed texture whose source does not open ends here too.
  if (must_find) FatalError(console, "Texture not found : " + name);
  return false;
}

}  // namespace bldosrt
