#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/streams.h"
#include "screen/message_log.h"
#include "textures/miptex.h"
#include "textures/texture_list.h"

namespace bldosrt {

// An opened texture: its header as it is to be written, and the stream standing at its pixels.
struct TextureSource {
  MiptexHeader header;
  ReadStream* stream = nullptr;
  std::unique_ptr<ReadStream> owned;  // the stream when it is the source's own
  // The stream position where the texture's data ends at the latest: the end of its file, or the
  // end of the texture lump of the map that holds it. A record that claims more than this is
  // copied only this far.
  std::int64_t end = 0;
};

// Opens a texture of the texture list by its location. A location starting with "\" is a file
// under QuakeDirectory + "\BrlkExec" holding one header and the pixels; its header is kept as it
// is. Any other location is a Quake map whose BSP ("maps/" + location + ".bsp", found through
// FindQuakeFile, which ends the run when it is missing) holds the texture by name, letter case
// ignored and a trailing "*" of the name not searched; the header found is renamed to `name`.
// Each map is found and its texture lump read once in a run (kept in the list's quake_maps).
bool OpenTextureSource(Console& console, TextureList& list, std::string_view quake_directory,
                       std::string_view location, std::string_view name, TextureSource& source);

}  // namespace bldosrt
