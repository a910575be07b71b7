#include "textures/texture_wad.h"

namespace bldosrt {

void BuildTextureWad(Console&, TextureList&, const std::string&, const std::string&, const UsedTextures&) {
  // Until the texture extraction lands, no WAD is written.
}

}  // namespace bldosrt
