#include "textures/bsp_rebuild.h"

namespace bldosrt {

void RebuildBsp(Console&, TextureList&, const std::string&, ReadStream&, const std::string&) {
  // Until the BSP rebuild lands, the BSP entry writes nothing.
}

}  // namespace bldosrt
