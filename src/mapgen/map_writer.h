#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "mapgen/copy_budget.h"
#include "mapgen/used_textures.h"
#include "package_file/package_format.h"
#include "platform/streams.h"
#include "screen/message_log.h"

namespace bldosrt {

// The 9 bytes at offsets 4 to 12 of a map or BSP entry: the map name and the SkipFlag.
using MapNameHeader = std::array<std::uint8_t, 9>;
inline constexpr std::size_t kSkipFlagIndex = 8;

// The map name of a map or BSP entry (at most 8 characters, "NoName" when empty); fills
// `header` when given.
std::string ReadMapName(ReadStream& package, const PackageEntry& entry, MapNameHeader* header = nullptr);

// Writes the map entry as a Quake .map file at `path`, adding the textures it uses to `used`; the
// copies of its duplicators count against the run's `copies`.
void WriteMapFile(Console& console, ReadStream& package, const PackageEntry& entry, const std::string& path,
                  UsedTextures& used, CopyBudget& copies);
// The same .map text written to `out`.
void WriteMap(Console& console, ReadStream& package, const PackageEntry& entry, OutStream& out, UsedTextures& used,
              CopyBudget& copies);

}  // namespace bldosrt
