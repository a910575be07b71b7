#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/package_builder.h"

namespace bldosrt::bench {

// A BSP entry's data of about 1 MB: the map name head, then a version 29 BSP whose 15 lumps have
// the sizes of a small Quake level (planes, nodes, faces, lighting, visibility...). With
// `left_out` empty its texture lump holds `embedded`; otherwise the lump is left out, as the
// editor does, and a name block lists `left_out` (a name "\x01" stands for an empty slot).
test::Bytes BenchBspEntry(std::string_view map_name, const std::vector<test::Miptex>& embedded,
                          const std::vector<std::string>& left_out, std::uint64_t seed);

}  // namespace bldosrt::bench
