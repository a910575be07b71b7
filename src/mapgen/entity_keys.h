#pragma once

#include <string>
#include <string_view>

#include "mapgen/geometry.h"
#include "mapgen/map_walk.h"
#include "platform/streams.h"

namespace bldosrt {

// The "wad" key line that every world receives: the WAD that the run builds from UsedTextures.
inline constexpr std::string_view kWadKeyLine = " \"wad\" \"gfx/Brimlock.wad\"\r\n";

// Reads a KeyBlock (length, then text) and gives its text.
std::string ReadKeyBlock(MapWalk& walk);
// Moves past a KeyBlock without keeping its text.
void SkipKeyBlock(MapWalk& walk);

// WriteEntityKeys: reads the KeyBlock at the stream position and, when `out` is given, writes "{"
// and the block's key lines to it. The first key block written to a map file carries its "wad"
// line: its own "wad" value is replaced in place, or the line is added after its last key line.
// Under a non-empty chain an "origin" value that reads as three numbers is transformed.
void WriteEntityKeys(MapWalk& walk, OutStream* out, const TransformChain& chain);

// The key lines of a key text, written to `out` as WriteEntityKeys writes them (without "{" and
// without the added "wad" line).
void WriteKeyLines(std::string_view text, const TransformChain& chain, bool& wad_key_pending, OutStream& out);

}  // namespace bldosrt
