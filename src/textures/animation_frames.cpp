/*
 * Recognises animated texture names and expands one into the names of all its possible frames.
 */
#include "textures/animation_frames.h"

namespace bldosrt {
namespace {

constexpr std::string_view kFrameCharacters = "0123456789abcdefghij";

}  // namespace

bool IsAnimatedName(std::string_view name) {
  return name.size() >= 2 && name[0] == '+' && kFrameCharacters.find(name[1]) != std::string_view::npos;
}

std::vector<std::string> FrameFamily(std::string_view name) {
  std::vector<std::string> family;
  for (const char frame : kFrameCharacters) {
    std::string member(name);
    // Needs a name of at least two characters; "+3lava" gives "+0lava" first.
    member[1] = frame;
    family.push_back(std::move(member));
  }
  return family;
}

}  // namespace bldosrt
