#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/streams.h"
#include "textures/texture_list.h"
#include "textures/texture_list_origin.h"

namespace bldosrt {

// The texture list of a player's own Quake installation: which of Quake's maps holds each
// texture, for a player who has no list from the level editor.
struct QuakeTextureList {
  TextureList list;
  std::size_t map_count = 0;      // maps whose texture lump was read
  std::size_t texture_count = 0;  // distinct names found; the list holds at most 16,380 of them
};

// The maps of ID1 that the Quake file lookup can open, as names without directory or extension,
// in lower case, each once, in the order the lookup tries them: the "maps/*.bsp" entries of each
// PAK archive in listing and directory order, then the plain files of id1/maps. A map name that
// comes again later stands for the copy found first, as the lookup would open it.
std::vector<std::string> QuakeMapNames(std::string_view quake_directory);

// The texture names of a map's BSP, from the stream standing at its first byte, in slot order;
// none for a BSP of another version than 28 or 29.
std::vector<std::string> MapTextureNames(ReadStream& bsp);

// Reads every map of QuakeMapNames through the Quake file lookup and lists each texture name, in
// lower case, with the first map that holds it: items "name=map" in plain byte order, at most
// 16,380 of them (the first in that order).
QuakeTextureList MakeTextureList(std::string_view quake_directory);

// Writes the stored list to `dos_name` (with the record of its origin, when given) through a
// temporary file beside it, so that a failed write leaves no partial list; a failure throws an
// IoError. The temporary is created new under a name of this process's own (the next one when
// an entry is in the way), and renamed over the name: a link there is replaced, never written
// through.
void WriteTextureListFile(const TextureList& list, std::string_view dos_name,
                          const std::optional<TextureListOrigin>& origin = std::nullopt);

}  // namespace bldosrt
