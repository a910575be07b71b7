#pragma once

#include <string>

#include "mapgen/used_textures.h"
#include "screen/message_log.h"
#include "textures/texture_list.h"

namespace bldosrt {

// Writes gfx/Brimlock.wad at `path`: the used textures in byte order of their names, then the
// further frames of the animated ones.
void BuildTextureWad(Console& console, TextureList& list, const std::string& quake_directory,
                     const std::string& path, const UsedTextures& used);

}  // namespace bldosrt
