#pragma once

#include <string>
#include <string_view>

#include "platform/streams.h"
#include "screen/message_log.h"
#include "textures/texture_list.h"

namespace bldosrt {

// Appends the texture record (header and pixels) of `name` to the output, found through the
// texture list, which is loaded first if need be. A record is copied only as far as its source
// holds it. When the texture is not found: "Texture not found : " + name is fatal if must-find,
// otherwise nothing is written and the result is false.
bool CopyTexture(Console& console, TextureList& list, std::string_view quake_directory, const std::string& name,
                 OutStream& output, bool must_find);

}  // namespace bldosrt
