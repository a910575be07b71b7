/*
 * Picks the face record layout by BSP version; versions 28 and 29 share the narrow one.
 */
#include "textures/bsp_faces.h"

#include "textures/bsp_header.h"

namespace bldosrt {

std::optional<FaceLayout> FaceLayoutOf(std::int32_t version) {
  if (IsBspVersion(version)) return kFace29;
  if (version == kBsp2Version || version == k2psbVersion) return kFaceWide;
  return std::nullopt;
}

}  // namespace bldosrt
