#pragma once

#include <string>
#include <vector>

#include "platform/streams.h"
#include "screen/message_log.h"
#include "textures/texture_list.h"

namespace bldosrt {

// Writes the BSP entry whose data starts at the package stream's position to `path`, rebuilding
// its texture lump when the package left it out.
void RebuildBsp(Console& console, TextureList& list, const std::string& quake_directory, ReadStream& package,
                const std::string& path);

// A BSP entry as RebuildBsp would find it, without writing anything: whether its texture lump was
// left out, and then the names of the textures that go back into it, in slot order (empty slots
// included). A BSP that RebuildBsp could not rebuild stops the run with the same message; whether
// Quake and the package hold the named textures is not looked at.
struct BspInspection {
  bool texture_lump_left_out = false;
  std::vector<std::string> texture_names;
};
BspInspection InspectBsp(Console& console, ReadStream& package);

}  // namespace bldosrt
