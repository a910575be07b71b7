#pragma once

#include <set>
#include <string>

namespace bldosrt {

// The lower-case texture names that the written maps use, without duplicates, in byte order.
using UsedTextures = std::set<std::string>;

}  // namespace bldosrt
