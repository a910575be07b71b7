#pragma once

#include <cstdint>

namespace bldosrt {

// The statement opcodes of Quake's virtual machine that the patch compiler emits, by their
// progs.dat names.
namespace opcode {
inline constexpr std::uint16_t OP_DONE = 0;
inline constexpr std::uint16_t OP_MUL_F = 1;
inline constexpr std::uint16_t OP_MUL_V = 2;
inline constexpr std::uint16_t OP_MUL_FV = 3;
inline constexpr std::uint16_t OP_MUL_VF = 4;
inline constexpr std::uint16_t OP_DIV_F = 5;
inline constexpr std::uint16_t OP_ADD_F = 6;
inline constexpr std::uint16_t OP_ADD_V = 7;
inline constexpr std::uint16_t OP_SUB_F = 8;
inline constexpr std::uint16_t OP_SUB_V = 9;
inline constexpr std::uint16_t OP_EQ_F = 10;
inline constexpr std::uint16_t OP_EQ_V = 11;
inline constexpr std::uint16_t OP_EQ_S = 12;
inline constexpr std::uint16_t OP_EQ_E = 13;
inline constexpr std::uint16_t OP_EQ_FNC = 14;
inline constexpr std::uint16_t OP_NE_F = 15;
inline constexpr std::uint16_t OP_NE_V = 16;
inline constexpr std::uint16_t OP_NE_S = 17;
inline constexpr std::uint16_t OP_NE_E = 18;
inline constexpr std::uint16_t OP_NE_FNC = 19;
inline constexpr std::uint16_t OP_LE = 20;
inline constexpr std::uint16_t OP_GE = 21;
inline constexpr std::uint16_t OP_LT = 22;
inline constexpr std::uint16_t OP_GT = 23;
inline constexpr std::uint16_t OP_LOAD_F = 24;
inline constexpr std::uint16_t OP_LOAD_V = 25;
inline constexpr std::uint16_t OP_LOAD_S = 26;
inline constexpr std::uint16_t OP_LOAD_ENT = 27;
inline constexpr std::uint16_t OP_LOAD_FNC = 29;
inline constexpr std::uint16_t OP_ADDRESS = 30;
inline constexpr std::uint16_t OP_STORE_F = 31;
inline constexpr std::uint16_t OP_STORE_V = 32;
inline constexpr std::uint16_t OP_STORE_S = 33;
inline constexpr std::uint16_t OP_STORE_ENT = 34;
inline constexpr std::uint16_t OP_STORE_FLD = 35;
inline constexpr std::uint16_t OP_STORE_FNC = 36;
inline constexpr std::uint16_t OP_STOREP_F = 37;
inline constexpr std::uint16_t OP_STOREP_V = 38;
inline constexpr std::uint16_t OP_STOREP_S = 39;
inline constexpr std::uint16_t OP_STOREP_ENT = 40;
inline constexpr std::uint16_t OP_STOREP_FLD = 41;
inline constexpr std::uint16_t OP_STOREP_FNC = 42;
inline constexpr std::uint16_t OP_RETURN = 43;
inline constexpr std::uint16_t OP_NOT_F = 44;
inline constexpr std::uint16_t OP_NOT_V = 45;
inline constexpr std::uint16_t OP_NOT_S = 46;
inline constexpr std::uint16_t OP_NOT_ENT = 47;
inline constexpr std::uint16_t OP_NOT_FNC = 48;
inline constexpr std::uint16_t OP_IF = 49;
inline constexpr std::uint16_t OP_IFNOT = 50;
inline constexpr std::uint16_t OP_CALL0 = 51;  // OP_CALL0 + n calls with n arguments, up to OP_CALL8
inline constexpr std::uint16_t OP_CALL1 = 52;
inline constexpr std::uint16_t OP_CALL2 = 53;
inline constexpr std::uint16_t OP_CALL3 = 54;
inline constexpr std::uint16_t OP_CALL8 = 59;
inline constexpr std::uint16_t OP_STATE = 60;
inline constexpr std::uint16_t OP_GOTO = 61;
inline constexpr std::uint16_t OP_AND = 62;
inline constexpr std::uint16_t OP_OR = 63;
inline constexpr std::uint16_t OP_BITAND = 64;
inline constexpr std::uint16_t OP_BITOR = 65;
}  // namespace opcode

// The type codes of progs.dat definitions (the low 8 bits of a definition's type).
namespace qc_type {
inline constexpr std::uint8_t kVoid = 0;
inline constexpr std::uint8_t kString = 1;
inline constexpr std::uint8_t kFloat = 2;
inline constexpr std::uint8_t kVector = 3;
inline constexpr std::uint8_t kEntity = 4;
inline constexpr std::uint8_t kField = 5;
inline constexpr std::uint8_t kFunction = 6;
}  // namespace qc_type

// The size of a value of the type in 32-bit global words (and entity field words). A type code
// that no definition should carry counts as one word.
inline std::uint16_t TypeSize(std::uint8_t type) { return type == qc_type::kVector ? 3 : 1; }

// The store opcodes by type: into a global, or through a pointer. Void uses the float store;
// a type code outside the table is stored as a float.
std::uint16_t StoreOpcode(std::uint8_t type);
std::uint16_t StorePointerOpcode(std::uint8_t type);

// The type of the value that Quake's standard built-in function with this number (the negative
// of its first statement) returns; void for one that returns nothing and for a number that is
// not one of Quake's.
std::uint8_t BuiltinResultType(std::int32_t number);

// The fixed globals of the virtual machine: the return value, and call parameter i (1 to 8).
inline constexpr std::uint16_t kReturnGlobal = 1;
inline constexpr std::uint16_t ParameterGlobal(int i) { return static_cast<std::uint16_t>(1 + 3 * i); }
inline constexpr int kMaxParameters = 8;

}  // namespace bldosrt
