#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bldosrt {

inline constexpr std::size_t kMaxTextureNameLength = 63;
// The line that stands for a slot of the texture lump without a texture.
inline constexpr std::string_view kEmptySlotName = "\x01";

// The names of a TextureNameBlock, in order: a CR or an LF ends a line, empty lines are skipped
// (so CR LF, CR and LF all work and the last line needs no line end), and a name keeps at most 63
// characters of its line.
std::vector<std::string> SplitTextureNameBlock(std::string_view block);

}  // namespace bldosrt
