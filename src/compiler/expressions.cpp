#include "compiler/expressions.h"

#include <bit>

#include "compiler/compile_patches.h"
#include "compiler/declarations.h"
#include "compiler/lexer.h"
#include "compiler/qc_codes.h"

namespace bldosrt {
namespace {

using namespace opcode;

constexpr int kMaxNesting = 400;

void Emit(CompilerContext& context, std::uint16_t op, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  EmitStatement(context.image, op, a, b, c);
}

// A new global with zero words for a value of the type; no definition, never reused.
std::uint16_t NewTemporary(CompilerContext& context, std::uint8_t type) {
  const auto global = static_cast<std::uint16_t>(context.image.GlobalCount);
  AppendZeroGlobals(context.image, TypeSize(type));
  AdvanceGlobalCount(context.image, TypeSize(type));
  return global;
}

// Makes `value` the pending operation `op` on its own (materialized) global and the right value.
void MakePending(CompilerContext& context, ExprValue& value, ExprValue& right, std::uint16_t op) {
  value.b = Materialize(context, right);
  MoveReturnHolder(context, right, &value);
  value.op = op;
  value.pending = true;
  value.assignable = false;
}

void ParseLogic(CompilerContext& context, ExprValue& value);
void ParseComparison(CompilerContext& context, ExprValue& value);
void ParseSum(CompilerContext& context, ExprValue& value);
void ParseProduct(CompilerContext& context, ExprValue& value);
void ParseNot(CompilerContext& context, ExprValue& value);
void ParseFieldAccess(CompilerContext& context, ExprValue& value);
void ParseOperand(CompilerContext& context, ExprValue& value);

// logic: comparison { ( "&" | "|" | "&&" | "||" ) comparison }
void ParseLogic(CompilerContext& context, ExprValue& value) {
  ParseComparison(context, value);
  while (true) {
    std::uint16_t op;
    switch (context.TokenCode) {
      case Token::kAmpersand: op = OP_BITAND; break;
      case Token::kBar: op = OP_BITOR; break;
      case Token::kAndAnd: op = OP_AND; break;
      case Token::kOrOr: op = OP_OR; break;
      default: return;
    }
    Materialize(context, value);
    NextToken(context);
    ExprValue right;
    ParseComparison(context, right);
    MakePending(context, value, right, op);
  }
}

std::uint16_t EqualityOpcode(std::uint8_t type, bool equal) {
  switch (type) {
    case qc_type::kVector: return equal ? OP_EQ_V : OP_NE_V;
    case qc_type::kString: return equal ? OP_EQ_S : OP_NE_S;
    case qc_type::kEntity: return equal ? OP_EQ_E : OP_NE_E;
    case qc_type::kFunction: return equal ? OP_EQ_FNC : OP_NE_FNC;
    default: return equal ? OP_EQ_F : OP_NE_F;
  }
}

// Whether a value of `value_type` may stand where `type` is asked for: void matches everything.
bool TypesFit(std::uint8_t value_type, std::uint8_t type) { return value_type == 0 || type == 0 || value_type == type; }

// A call result's known type gives way where an operator would refuse it: the value is then
// untyped, as every call result was before its type was known, so that what compiled then
// compiles still.
bool GiveWay(ExprValue& value) {
  if (!value.call_typed) return false;
  value.type = qc_type::kVoid;
  value.call_typed = false;
  return true;
}

// The left operand must be of `type` (void matches everything) before the right one is parsed;
// error 4101 otherwise.
void RequireLeft(ExprValue& value, std::uint8_t type) {
  if (!TypesFit(value.type, type) && !GiveWay(value)) CompileError(4101);
}

// The right operand must match the left one; error 4101 otherwise.
void MatchOperands(ExprValue& value, ExprValue& right) {
  if (TypesFit(right.type, value.type)) return;
  const bool right_gave_way = GiveWay(right);
  const bool left_gave_way = GiveWay(value);
  if (!right_gave_way && !left_gave_way) CompileError(4101);
}

// comparison: sum { ( "==" | "!=" | "<" | ">" | "<=" | ">=" ) sum }
void ParseComparison(CompilerContext& context, ExprValue& value) {
  ParseSum(context, value);
  while (true) {
    std::uint16_t op = 0;
    const Token token = context.TokenCode;
    switch (token) {
      case Token::kEqual: case Token::kNotEqual: break;
      case Token::kLess: op = OP_LT; break;
      case Token::kGreater: op = OP_GT; break;
      case Token::kLessEqual: op = OP_LE; break;
      case Token::kGreaterEqual: op = OP_GE; break;
      default: return;
    }
    if (op != 0) RequireLeft(value, qc_type::kFloat);
    Materialize(context, value);
    NextToken(context);
    ExprValue right;
    ParseSum(context, right);
    MatchOperands(value, right);
    if (op == 0) op = EqualityOpcode(value.type, token == Token::kEqual);
    MakePending(context, value, right, op);
    value.type = qc_type::kFloat;
    value.call_typed = false;
  }
}

// sum: product { ( "+" | "-" | negative-number ) product }
void ParseSum(CompilerContext& context, ExprValue& value) {
  ParseProduct(context, value);
  while (true) {
    const bool minus = context.TokenCode == Token::kMinus;
    const bool negative_literal = context.TokenCode == Token::kNumber && context.number_value < 0;
    if (!minus && !negative_literal && context.TokenCode != Token::kPlus) return;
    if (value.type != qc_type::kVector) RequireLeft(value, qc_type::kFloat);
    Materialize(context, value);
    // A name directly followed by "-1" is one literal token: the literal is the right operand.
    if (!negative_literal) NextToken(context);
    ExprValue right;
    ParseProduct(context, right);
    MatchOperands(value, right);
    std::uint16_t op;
    if (value.type == qc_type::kVector) op = minus ? OP_SUB_V : OP_ADD_V;
    else op = minus ? OP_SUB_F : OP_ADD_F;
    MakePending(context, value, right, op);
  }
}

// The operation and result type of "*" or "/" on operands of these types, or none when the
// operands are refused.
struct ProductKind {
  bool refused = false;
  std::uint16_t op = OP_MUL_F;
  std::uint8_t type = qc_type::kFloat;
};

ProductKind KindOfProduct(std::uint8_t left, std::uint8_t right, bool divide) {
  const bool vector_left = !divide && left == qc_type::kVector;
  if (!vector_left && !TypesFit(left, qc_type::kFloat)) return {true};
  if (divide) return {!TypesFit(right, qc_type::kFloat), OP_DIV_F, left};
  // vector * vector is the dot product; float * vector scales the vector.
  if (right == qc_type::kVector) return vector_left ? ProductKind{false, OP_MUL_V, qc_type::kFloat}
                                                    : ProductKind{false, OP_MUL_FV, qc_type::kVector};
  if (!TypesFit(right, qc_type::kFloat)) return {true};
  return vector_left ? ProductKind{false, OP_MUL_VF, left} : ProductKind{false, OP_MUL_F, left};
}

// product: not { ( "*" | "/" ) not }
void ParseProduct(CompilerContext& context, ExprValue& value) {
  ParseNot(context, value);
  while (context.TokenCode == Token::kStar || context.TokenCode == Token::kSlash) {
    const bool divide = context.TokenCode == Token::kSlash;
    if (divide || value.type != qc_type::kVector) RequireLeft(value, qc_type::kFloat);
    Materialize(context, value);
    NextToken(context);
    ExprValue right;
    ParseNot(context, right);
    ProductKind kind = KindOfProduct(value.type, right.type, divide);
    if (kind.refused) {
      const bool right_gave_way = GiveWay(right);
      const bool left_gave_way = GiveWay(value);
      if (right_gave_way || left_gave_way) kind = KindOfProduct(value.type, right.type, divide);
      if (kind.refused) CompileError(4101);
    }
    const bool call_typed = value.call_typed || right.call_typed;
    MakePending(context, value, right, kind.op);
    value.type = kind.type;
    value.call_typed = call_typed;
  }
}

std::uint16_t NotOpcode(std::uint8_t type) {
  switch (type) {
    case qc_type::kVector: return OP_NOT_V;
    case qc_type::kString: return OP_NOT_S;
    case qc_type::kEntity: return OP_NOT_ENT;
    case qc_type::kFunction: return OP_NOT_FNC;
    default: return OP_NOT_F;
  }
}

// not: "!" field-access | field-access
void ParseNot(CompilerContext& context, ExprValue& value) {
  if (context.TokenCode != Token::kBang) {
    ParseFieldAccess(context, value);
    return;
  }
  NextToken(context);
  ExprValue operand;
  ParseFieldAccess(context, operand);
  value = ExprValue{};
  value.a = Materialize(context, operand);
  MoveReturnHolder(context, operand, &value);
  value.op = NotOpcode(operand.type);
  value.b = 0;
  value.type = qc_type::kFloat;
  value.pending = true;
}

// The value type of a field: that of the first field definition of the name, void when there is
// none. The definitions read so far are kept in an index that takes in the ones appended since;
// a long name is looked for among the long ones, one at a time.
std::uint8_t FieldValueType(CompilerContext& context, const std::string& name) {
  LumpStore& fields = context.image.Store(kFieldDefs);
  FieldTypeIndex& index = context.field_types;
  const std::int64_t count = fields.Size() / static_cast<std::int64_t>(kDefRecordSize);
  for (; index.records_read < count; ++index.records_read) {
    fields.Seek(index.records_read * static_cast<std::int64_t>(kDefRecordSize));
    const DefRecord def = ReadDefRecord(fields);
    std::string field_name = ReadName(context.image, def.name, kLongName);
    if (field_name.size() == kLongName) index.long_names.push_back(def);
    else index.types.emplace(std::move(field_name), def.TypeCode());
  }
  fields.SeekEnd();
  if (name.size() >= kLongName) {
    for (const DefRecord& def : index.long_names) {
      if (NameAtEquals(context.image, def.name, name)) return def.TypeCode();
    }
    return qc_type::kVoid;
  }
  const auto found = index.types.find(name);
  return found != index.types.end() ? found->second : qc_type::kVoid;
}

std::uint16_t LoadOpcode(std::uint8_t type) {
  switch (type) {
    case qc_type::kVector: return OP_LOAD_V;
    case qc_type::kString: return OP_LOAD_S;
    case qc_type::kEntity: return OP_LOAD_ENT;
    case qc_type::kFunction: return OP_LOAD_FNC;
    default: return OP_LOAD_F;
  }
}

// field-access: operand { "." FIELD }
void ParseFieldAccess(CompilerContext& context, ExprValue& value) {
  ParseOperand(context, value);
  while (context.TokenCode == Token::kDot) {
    if (value.type != qc_type::kEntity) CompileError(4103);
    value.a = Materialize(context, value);
    NextToken(context, Token::kDot);
    value.b = context.TokenDef.offset;
    value.type = FieldValueType(context, context.TokenText);
    NextToken(context, Token::kFieldName);
    value.op = LoadOpcode(value.type);
    value.pending = true;
    value.assignable = true;
  }
}

// A literal becomes a new global of its own with an "IMMEDIATE" definition.
void LiteralValue(CompilerContext& context, ExprValue& value, std::uint8_t type, std::uint16_t global) {
  AppendGlobalDef(context.image, DefRecord{type, global, context.ImmediateName});
  value = ExprValue{};
  value.a = global;
  value.type = type;
  NextToken(context);
}

// Keeps the result of the last call that is still in use out of the way of the next call.
void RescueReturnValue(CompilerContext& context) {
  ExprValue* holder = context.ReturnHolder;
  if (!holder) return;
  const bool in_a = holder->a == kReturnGlobal;
  if (!in_a && !(holder->pending && holder->b == kReturnGlobal)) return;
  const std::uint16_t saved = NewTemporary(context, holder->type);
  Emit(context, StoreOpcode(holder->type), kReturnGlobal, saved, 0);
  (in_a ? holder->a : holder->b) = saved;
}

// What a call of the function held in the global returns, where that is known: the type that a
// patch declared it with, or that of one of Quake's built-in functions. Void otherwise: a
// function of the base program written in QuakeC does not record its type.
std::uint8_t CallResultType(CompilerContext& context, std::uint16_t function_global) {
  const auto declared = context.declared_functions.find(function_global);
  if (declared != context.declared_functions.end()) return declared->second.base_type;
  const auto known = context.base_call_results.find(function_global);
  if (known != context.base_call_results.end()) return known->second;
  std::int32_t number = 0;
  FunctionRecord function;
  std::uint8_t type = qc_type::kVoid;
  if (ReadFunctionOfGlobal(context.image, function_global, number, function) && function.first_statement < 0) {
    type = function.first_statement == INT32_MIN ? qc_type::kVoid : BuiltinResultType(-function.first_statement);
  }
  context.base_call_results.emplace(function_global, type);
  return type;
}

// A function name: a call when "(" follows, else the function value itself.
void FunctionOperand(CompilerContext& context, ExprValue& value) {
  const DefRecord def = context.TokenDef;
  NextToken(context);
  value = ExprValue{};
  if (context.TokenCode == Token::kOpenParen) {
    RescueReturnValue(context);
    EmitCall(context, def.offset);
    value.a = kReturnGlobal;
    value.type = CallResultType(context, def.offset);
    value.call_typed = value.type != qc_type::kVoid;
    context.ReturnHolder = &value;
  } else {
    value.a = def.offset;
    value.type = qc_type::kFunction;
  }
}

// operand: NAME | NUMBER | STRING | VECTOR | "(" expression ")" | "$" FRAME
void ParseOperand(CompilerContext& context, ExprValue& value) {
  ProgsImage& image = context.image;
  switch (context.TokenCode) {
    case Token::kName:
      if (context.TokenDef.TypeCode() == qc_type::kFunction) {
        FunctionOperand(context, value);
      } else {
        value = ExprValue{};
        value.a = context.TokenDef.offset;
        value.type = context.TokenDef.TypeCode();
        value.assignable = true;
        NextToken(context);
      }
      return;
    case Token::kDollar:
      NextToken(context);
      context.number_value = static_cast<float>(CurrentFrameNumber(context));
      context.TokenCode = Token::kNumber;
      [[fallthrough]];
    case Token::kNumber:
      LiteralValue(context, value, qc_type::kFloat, AddGlobal(image, std::bit_cast<std::uint32_t>(context.number_value)));
      return;
    case Token::kString:
      LiteralValue(context, value, qc_type::kString, AddGlobal(image, AddString(image, context.TokenText)));
      return;
    case Token::kVector:
      LiteralValue(context, value, qc_type::kVector, AddVectorGlobal(image, context.vector_value));
      return;
    case Token::kOpenParen: {
      NestingGuard nested(context);
      NextToken(context);
      ParseExpression(context, value);
      NextToken(context, Token::kCloseParen);
      return;
    }
    default: CompileError(4102);
  }
}

}  // namespace

NestingGuard::NestingGuard(CompilerContext& context) : context_(context) {
  if (++context_.nesting > kMaxNesting) {
    --context_.nesting;
    throw CompileFailure{"QuakeC patch nested too deeply"};
  }
}

std::uint16_t Materialize(CompilerContext& context, ExprValue& value) {
  if (value.pending) {
    const std::uint16_t global = static_cast<std::uint16_t>(context.image.GlobalCount);
    Emit(context, value.op, value.a, value.b, global);
    AppendZeroGlobals(context.image, TypeSize(value.type));
    AdvanceGlobalCount(context.image, TypeSize(value.type));
    value.a = global;
    value.pending = false;
  }
  return value.a;
}

void MoveReturnHolder(CompilerContext& context, const ExprValue& from, ExprValue* to) {
  if (context.ReturnHolder == &from) context.ReturnHolder = to;
}

void ParseExpression(CompilerContext& context, ExprValue& value) {
  NestingGuard nested(context);
  ParseLogic(context, value);
  if (context.TokenCode != Token::kAssign) return;
  if (!value.assignable) CompileError(4104);
  NextToken(context);
  ExprValue right;
  ParseExpression(context, right);
  const bool through_pointer = value.pending;
  if (through_pointer) {
    // An entity field: its address goes into a temporary, the store goes through it.
    const std::uint16_t address = NewTemporary(context, qc_type::kField);
    Emit(context, OP_ADDRESS, value.a, value.b, address);
    value.a = address;
  }
  ExprValue result;
  result.type = value.type;
  if (right.pending && !through_pointer) {
    Emit(context, right.op, right.a, right.b, value.a);
    MoveReturnHolder(context, right, nullptr);
    result.a = value.a;
  } else {
    result.a = Materialize(context, right);
    MoveReturnHolder(context, right, &value);
    Emit(context, through_pointer ? StorePointerOpcode(value.type) : StoreOpcode(value.type), result.a, value.a, 0);
  }
  value = result;
}

void EmitCall(CompilerContext& context, std::uint16_t function_global) {
  NextToken(context, Token::kOpenParen);
  std::array<ExprValue, kMaxParameters> arguments{};
  int count = 0;
  while (context.TokenCode != Token::kCloseParen) {
    // Eight parameter slots: a ninth argument is refused where ")" must stand.
    if (count == kMaxParameters) CompileError(4097);
    ExprValue& argument = arguments[static_cast<std::size_t>(count++)];
    if (context.TokenCode == Token::kFieldName) {
      argument.a = context.TokenDef.offset;
      NextToken(context);
    } else {
      ParseExpression(context, argument);
    }
    if (context.TokenCode == Token::kCloseParen) break;
    NextToken(context, Token::kComma);
  }
  for (int i = 0; i < count; ++i) {
    ExprValue& argument = arguments[static_cast<std::size_t>(i)];
    if (argument.pending) Emit(context, argument.op, argument.a, argument.b, ParameterGlobal(i + 1));
    else Emit(context, OP_STORE_V, argument.a, ParameterGlobal(i + 1), 0);
    MoveReturnHolder(context, argument, nullptr);
  }
  Emit(context, static_cast<std::uint16_t>(OP_CALL0 + count), function_global, 0, 0);
  NextToken(context, Token::kCloseParen);
}

}  // namespace bldosrt
