#include "compiler/qc_codes.h"

#include <array>

namespace bldosrt {
namespace {

using namespace opcode;

constexpr std::array<std::uint16_t, 7> kStores = {OP_STORE_F, OP_STORE_S,   OP_STORE_F,  OP_STORE_V,
                                                   OP_STORE_ENT, OP_STORE_FLD, OP_STORE_FNC};
constexpr std::array<std::uint16_t, 7> kPointerStores = {OP_STOREP_F,   OP_STOREP_S,   OP_STOREP_F,  OP_STOREP_V,
                                                         OP_STOREP_ENT, OP_STOREP_FLD, OP_STOREP_FNC};

}  // namespace

std::uint16_t StoreOpcode(std::uint8_t type) { return type < kStores.size() ? kStores[type] : OP_STORE_F; }

std::uint16_t StorePointerOpcode(std::uint8_t type) {
  return type < kPointerStores.size() ? kPointerStores[type] : OP_STOREP_F;
}

}  // namespace bldosrt
