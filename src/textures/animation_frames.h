#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace bldosrt {

// The further frames of the animated textures of one WAD, in byte order, without duplicates.
using AnimationFrames = std::set<std::string>;

// An animated texture name: "+" followed by a frame character "0" to "9" or "a" to "j".
bool IsAnimatedName(std::string_view name);

// The 20 names of an animated name's frame family: its frame character replaced by "0" to "9"
// and "a" to "j", in that order.
std::vector<std::string> FrameFamily(std::string_view name);

}  // namespace bldosrt
