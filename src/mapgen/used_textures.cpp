/*
 * Adding and looking up share one binary search over the sorted places, while the characters
 * themselves stay in order of arrival.
 */
#include "mapgen/used_textures.h"

#include <algorithm>

namespace bldosrt {

UsedTextures::UsedTextures(std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) insert(name);
}

std::vector<UsedTextures::Place>::const_iterator UsedTextures::LowerBound(std::string_view name) const {
  return std::lower_bound(order_.begin(), order_.end(), name,
                          [this](const Place& place, std::string_view wanted) { return NameAt(place) < wanted; });
}

bool UsedTextures::insert(std::string_view name) {
  const auto at = LowerBound(name);
  if (at != order_.end() && NameAt(*at) == name) return false;
  // Taken before the append, the block's size is where the new name starts: 7 after "sky" and
  // "lava".
  const Place place{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(name.size())};
  names_.append(name);
  order_.insert(at, place);
  return true;
}

bool UsedTextures::contains(std::string_view name) const {
  const auto at = LowerBound(name);
  return at != order_.end() && NameAt(*at) == name;
}

void UsedTextures::clear() {
  names_.clear();
  order_.clear();
}

bool operator==(const UsedTextures& a, const UsedTextures& b) {
  // Compares the names, not their offsets, so sets filled in a different order are still equal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace bldosrt
