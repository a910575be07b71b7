#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/name_table.h"
#include "compiler/progs_image.h"
#include "package/patch_record.h"
#include "screen/message_log.h"

namespace bldosrt {

// The tokens of the patch dialect.
enum class Token : std::uint8_t {
  kNone = 0,  // no expectation
  kTypeKeyword = 1,
  kNewName = 2,    // a name without a definition
  kName = 3,       // a name with a definition (not a field, or found among the locals)
  kFieldName = 4,
  kColon = 5,
  kSemicolon = 6,
  kDot = 7,
  kAssign = 8,
  kHash = 9,
  kComma = 10,
  kPlus = 11,
  kMinus = 12,
  kStar = 13,
  kSlash = 14,
  kAmpersand = 15,
  kBar = 16,
  kBang = 17,
  kOrOr = 18,
  kAndAnd = 19,
  kEqual = 20,
  kNotEqual = 21,
  kLess = 22,
  kGreater = 23,
  kLessEqual = 24,
  kGreaterEqual = 25,
  kOpenBrace = 26,
  kCloseBrace = 27,
  kOpenParen = 28,
  kCloseParen = 29,
  kLocal = 30,
  kBind = 31,
  kAutoexec = 32,
  kIf = 33,
  kElse = 34,
  kWhile = 35,
  kDo = 36,
  kReturn = 37,
  kNumber = 38,
  kString = 39,
  kVector = 40,
  kEnd = 41,
  kDollar = 42,
  kOpenBracket = 43,
  kCloseBracket = 44,
};

// The parsed type at the head of a declaration.
struct TypeSpec {
  struct Parameter {
    std::uint8_t type = 0;  // qc_type::kFunction for a parameter declared as a function
    std::string name;
  };
  std::uint8_t base_type = 0;
  std::int16_t parameter_count = -1;  // -1: not a function type
  std::vector<Parameter> parameters;  // at most 8

  bool IsFunction() const { return parameter_count >= 0; }
};

// A value under construction. While it is pending, its last operation (op on a and b) is not yet
// emitted, so that an assignment or a call argument can have it write straight into its
// destination.
struct ExprValue {
  std::uint16_t a = 0;   // the global holding the value, or the first operand while pending
  std::uint16_t b = 0;   // the second operand while pending
  std::uint16_t op = 0;  // the pending operation
  std::uint8_t type = 0;
  bool pending = false;
  bool assignable = false;
  // The type is what a call returns, known from the function called; it gives way where an
  // operator would refuse it (call results were untyped before their types were known).
  bool call_typed = false;
};

// The value types of the fields by name, from the field definitions read so far (the first
// definition of a name counts).
struct FieldTypeIndex {
  std::int64_t records_read = 1;  // the first record is the program's null field
  std::unordered_map<std::string, std::uint8_t, NameHash, NameEqual> types;  // names shorter than kLongName
  std::vector<DefRecord> long_names;                                        // the others, in order
};

// The whole state of one compilation.
struct CompilerContext {
  CompilerContext(Console& console_in, PatchList& patches_in, std::vector<std::string>& binding_list)
      : console(console_in), patches(patches_in), BindingList(binding_list) {}

  Console& console;
  ProgsImage image;
  PatchList& patches;
  std::vector<std::string>& BindingList;
  std::int16_t ImpulseCounter = 0;
  // The compiler's own patch in `patches`, and where its text is extended.
  std::optional<std::size_t> GeneratedPatch;
  std::size_t generated_extension = 0;

  // The read position: the patch being read and an index into its text; none before the first
  // token and after the last.
  std::optional<std::size_t> current_patch;
  std::size_t read_position = 0;
  bool input_ended = false;

  // The current token.
  Token TokenCode = Token::kNone;
  std::string TokenText;  // the last identifier as written, or the last string literal
  float number_value = 0;
  std::array<float, 3> vector_value{};
  std::uint8_t type_index = 0;  // the last type keyword
  DefRecord TokenDef;           // the definition of the last name looked up
  bool found_local = false;

  NameTable global_names;
  std::unique_ptr<NameTable> local_names;
  std::optional<std::vector<std::string>> FrameList;
  std::uint32_t ImmediateName = 0;
  TypeSpec type_spec;

  FieldTypeIndex field_types;
  // The types of the functions that the patches declare, by the global that holds each: what a
  // call of it returns and what its parameters are. Quake's program records neither.
  std::unordered_map<std::uint16_t, TypeSpec> declared_functions;
  // What a call through a global of the base program returns, once looked up.
  std::unordered_map<std::uint16_t, std::uint8_t> base_call_results;

  ExprValue* ReturnHolder = nullptr;  // the value that refers to the return global, or none
  int nesting = 0;                    // depth of expressions and statements being parsed
};

}  // namespace bldosrt
