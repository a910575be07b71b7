/*
 * Maps type codes and built-in function numbers to what the compiler needs to emit code, using
 * constant tables that hold no state: the store opcodes are indexed directly by type code, while
 * built-in result types are found by a linear search.
 */
#include "compiler/qc_codes.h"

#include <array>

namespace bldosrt {
namespace {

using namespace opcode;

// Indexed by type code, so the order must follow qc_type, not the opcode numbers: string (1) gives
// OP_STORE_S (33), while vector (3) gives OP_STORE_V (32).
constexpr std::array<std::uint16_t, 7> kStores = {OP_STORE_F, OP_STORE_S,   OP_STORE_F,  OP_STORE_V,
                                                   OP_STORE_ENT, OP_STORE_FLD, OP_STORE_FNC};
// Keeps the same index order as kStores; each entry is the direct store's opcode plus 6, as in 32
// to 38 for a vector.
constexpr std::array<std::uint16_t, 7> kPointerStores = {OP_STOREP_F,   OP_STOREP_S,   OP_STOREP_F,  OP_STOREP_V,
                                                         OP_STOREP_ENT, OP_STOREP_FLD, OP_STOREP_FNC};

// Quake's built-in functions that return a value, by number.
struct BuiltinResult {
  std::int32_t number;
  std::uint8_t type;
};
// Numbers left out here, such as 10, come back as void.
constexpr BuiltinResult kBuiltinResults[] = {
    {7, qc_type::kFloat},    // random
    {9, qc_type::kVector},   // normalize
    {12, qc_type::kFloat},   // vlen
    {13, qc_type::kFloat},   // vectoyaw
    {14, qc_type::kEntity},  // spawn
    {17, qc_type::kEntity},  // checkclient
    {18, qc_type::kEntity},  // find
    {19, qc_type::kString},  // precache_sound
    {20, qc_type::kString},  // precache_model
    {22, qc_type::kEntity},  // findradius
    {26, qc_type::kString},  // ftos
    {27, qc_type::kString},  // vtos
    {32, qc_type::kFloat},   // walkmove
    {34, qc_type::kFloat},   // droptofloor
    {36, qc_type::kFloat},   // rint
    {37, qc_type::kFloat},   // floor
    {38, qc_type::kFloat},   // ceil
    {40, qc_type::kFloat},   // checkbottom
    {41, qc_type::kFloat},   // pointcontents
    {43, qc_type::kFloat},   // fabs
    {44, qc_type::kVector},  // aim
    {45, qc_type::kFloat},   // cvar
    {47, qc_type::kEntity},  // nextent
    {51, qc_type::kVector},  // vectoangles
    {68, qc_type::kString},  // precache_file
    {75, qc_type::kString},  // precache_model2
    {76, qc_type::kString},  // precache_sound2
    {77, qc_type::kString},  // precache_file2
};

}  // namespace

std::uint8_t BuiltinResultType(std::int32_t number) {
  for (const BuiltinResult& builtin : kBuiltinResults) {
    if (builtin.number == number) return builtin.type;
  }
  return qc_type::kVoid;
}

// The bound check comes first because array indexing is unchecked; 7 is the first code to fall
// back.
std::uint16_t StoreOpcode(std::uint8_t type) { return type < kStores.size() ? kStores[type] : OP_STORE_F; }

std::uint16_t StorePointerOpcode(std::uint8_t type) {
  return type < kPointerStores.size() ? kPointerStores[type] : OP_STOREP_F;
}

}  // namespace bldosrt
