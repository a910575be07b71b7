#pragma once

#include <string>

#include "platform/streams.h"
#include "screen/message_log.h"
#include "textures/texture_list.h"

namespace bldosrt {

// Writes the BSP entry whose data starts at the package stream's position to `path`, rebuilding
// its texture lump when the package left it out.
void RebuildBsp(Console& console, TextureList& list, const std::string& quake_directory, ReadStream& package,
                const std::string& path);

}  // namespace bldosrt
