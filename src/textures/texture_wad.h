#pragma once

#include <cstddef>
#include <string>

#include "mapgen/used_textures.h"
#include "screen/message_log.h"
#include "textures/texture_list.h"

namespace bldosrt {

// WAD2: a 12-byte header ("WAD2", the lump count, the directory's offset), and 32 bytes for each
// lump in the directory, whose name field starts at byte 16 of the entry.
inline constexpr std::size_t kWadHeaderSize = 12;
inline constexpr std::size_t kWadEntrySize = 32;
inline constexpr std::size_t kWadEntryNameOffset = 16;

// Writes gfx/Brimlock.wad at `path`: the used textures in byte order of their names, then the
// further frames of the animated ones.
void BuildTextureWad(Console& console, TextureList& list, const std::string& quake_directory,
                     const std::string& path, const UsedTextures& used);

}  // namespace bldosrt
