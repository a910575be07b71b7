#include "compiler/statements.h"

#include <bit>
#include <utility>

#include "compiler/compile_patches.h"
#include "compiler/declarations.h"
#include "compiler/expressions.h"
#include "compiler/lexer.h"
#include "compiler/qc_codes.h"

namespace bldosrt {
namespace {

using namespace opcode;

constexpr std::int32_t kJumpField = 2;  // the b field of OP_IF and OP_IFNOT
constexpr std::int32_t kGotoField = 0;  // the a field of OP_GOTO (after the opcode)
constexpr std::int32_t kOpcodeSize = 2;

void Emit(CompilerContext& context, std::uint16_t op, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  EmitStatement(context.image, op, a, b, c);
}

std::int32_t Here(const CompilerContext& context) { return context.image.StatementCount; }

// A jump farther than a statement's 16-bit field can carry would land elsewhere: refused.
constexpr int kJumpTooFar = 4105;

// A relative jump from statement `from` to statement `to`.
std::int16_t JumpDistance(std::int32_t from, std::int32_t to) {
  const std::int32_t distance = to - from;
  if (distance < INT16_MIN || distance > INT16_MAX) CompileError(kJumpTooFar);
  return static_cast<std::int16_t>(distance);
}

std::uint16_t JumpField(std::int32_t from, std::int32_t to) {
  return static_cast<std::uint16_t>(JumpDistance(from, to));
}

void PatchJump(CompilerContext& context, std::int32_t statement, std::int32_t field, std::int32_t to) {
  PatchStatementField(context.image, statement, kOpcodeSize + field, JumpDistance(statement, to));
}

// "(" expression ")" as a condition: the global that holds its value.
std::uint16_t ParseCondition(CompilerContext& context) {
  NextToken(context, Token::kOpenParen);
  ExprValue condition;
  ParseExpression(context, condition);
  const std::uint16_t global = Materialize(context, condition);
  context.ReturnHolder = nullptr;
  NextToken(context, Token::kCloseParen);
  return global;
}

// IF "(" expression ")" statement [ ";" ] [ ELSE statement ]
void ParseIf(CompilerContext& context) {
  NextToken(context, Token::kIf);
  const std::uint16_t condition = ParseCondition(context);
  const std::int32_t test = Here(context);
  Emit(context, OP_IFNOT, condition, 0, 0);
  ParseStatement(context);
  if (context.TokenCode == Token::kSemicolon) NextToken(context);
  if (context.TokenCode != Token::kElse) {
    PatchJump(context, test, kJumpField, Here(context));
    return;
  }
  PatchJump(context, test, kJumpField, Here(context) + 1);
  const std::int32_t skip = Here(context);
  Emit(context, OP_GOTO, 0, 0, 0);
  NextToken(context, Token::kElse);
  ParseStatement(context);
  PatchJump(context, skip, kGotoField, Here(context));
}

// WHILE "(" expression ")" statement
void ParseWhile(CompilerContext& context) {
  NextToken(context, Token::kWhile);
  const std::int32_t top = Here(context);
  const std::uint16_t condition = ParseCondition(context);
  const std::int32_t test = Here(context);
  Emit(context, OP_IFNOT, condition, 0, 0);
  ParseStatement(context);
  Emit(context, OP_GOTO, JumpField(Here(context), top), 0, 0);
  PatchJump(context, test, kJumpField, Here(context));
}

// DO statement WHILE "(" expression ")"
void ParseDo(CompilerContext& context) {
  NextToken(context, Token::kDo);
  const std::int32_t top = Here(context);
  ParseStatement(context);
  NextToken(context, Token::kWhile);
  NextToken(context, Token::kOpenParen);
  ExprValue condition;
  ParseExpression(context, condition);
  const std::uint16_t global = Materialize(context, condition);
  context.ReturnHolder = nullptr;
  Emit(context, OP_IF, global, JumpField(Here(context), top), 0);
  NextToken(context, Token::kCloseParen);
}

// RETURN [ expression ]
void ParseReturn(CompilerContext& context) {
  NextToken(context, Token::kReturn);
  if (context.TokenCode == Token::kSemicolon) {
    Emit(context, OP_RETURN, 0, 0, 0);
    return;
  }
  ExprValue value;
  ParseExpression(context, value);
  Emit(context, OP_RETURN, Materialize(context, value), 0, 0);
  context.ReturnHolder = nullptr;
}

// LOCAL TYPE names
std::uint16_t ParseLocal(CompilerContext& context) {
  NextToken(context, Token::kLocal);
  TypeSpec spec;
  ParseTypeSpec(context, spec);
  return DeclareNames(context, spec, *context.local_names);
}

// expression [ "(" arguments ")" ]: a function value followed by "(" is called.
void ParseExpressionStatement(CompilerContext& context) {
  ExprValue value;
  ParseExpression(context, value);
  const std::uint16_t global = Materialize(context, value);
  if (context.TokenCode == Token::kOpenParen && value.type == qc_type::kFunction) EmitCall(context, global);
  context.ReturnHolder = nullptr;
}

// One statement of a block: returns the LOCAL words it adds to the block's count, and whether
// the block requires ";" after it.
struct BlockItem {
  std::uint16_t words = 0;
  bool needs_semicolon = true;
};

std::uint16_t ParseBlock(CompilerContext& context);

BlockItem ParseSingle(CompilerContext& context, std::optional<NameTable::Snapshot>* block_snapshot) {
  switch (context.TokenCode) {
    case Token::kSemicolon: NextToken(context); return {0, false};
    case Token::kIf: ParseIf(context); return {0, false};
    case Token::kWhile: ParseWhile(context); return {0, false};
    case Token::kDo: ParseDo(context); return {0, true};
    case Token::kReturn: ParseReturn(context); return {0, true};
    case Token::kOpenBrace: {
      const std::uint16_t words = ParseBlock(context);
      context.ReturnHolder = nullptr;
      return {words, false};
    }
    case Token::kLocal:
      if (block_snapshot && !*block_snapshot) *block_snapshot = context.local_names->TakeSnapshot();
      return {ParseLocal(context), true};
    default: ParseExpressionStatement(context); return {0, true};
  }
}

// "{" { statement } "}"
std::uint16_t ParseBlock(CompilerContext& context) {
  NestingGuard nested(context);
  NextToken(context, Token::kOpenBrace);
  std::optional<NameTable::Snapshot> snapshot;
  std::uint16_t words = 0;
  while (context.TokenCode != Token::kCloseBrace) {
    const BlockItem item = ParseSingle(context, &snapshot);
    words = static_cast<std::uint16_t>(words + item.words);
    if (item.needs_semicolon) NextToken(context, Token::kSemicolon);
  }
  if (snapshot) context.local_names->Restore(*snapshot);
  NextToken(context, Token::kCloseBrace);
  return words;
}

// The replaced function stays callable through a new global that holds its number, as the
// local "INHERITED", and is renamed "inherited_" + the name as the declaration wrote it. What a
// patch declared of the replaced function's types goes with it.
void KeepInherited(CompilerContext& context, const DefRecord& def, std::int32_t number, FunctionRecord replaced,
                   const std::string& written_name) {
  ProgsImage& image = context.image;
  const std::uint16_t holder = AddGlobal(image, static_cast<std::uint32_t>(number));
  context.local_names->Insert("INHERITED", DefRecord{qc_type::kFunction, holder, 0});
  const auto declared = context.declared_functions.find(def.offset);
  if (declared != context.declared_functions.end()) {
    TypeSpec replaced_spec = declared->second;  // copied before the table may grow
    context.declared_functions[holder] = std::move(replaced_spec);
  }
  const std::uint32_t name = AddString(image, "inherited_" + written_name);
  AppendGlobalDef(image, DefRecord{qc_type::kFunction, holder, name});
  replaced.name = static_cast<std::int32_t>(name);
  WriteFunctionAt(image, number, replaced);
}

void DeclareParameters(CompilerContext& context, const TypeSpec& spec, FunctionRecord& function) {
  for (std::size_t i = 0; i < spec.parameters.size(); ++i) {
    const TypeSpec::Parameter& parameter = spec.parameters[i];
    const std::uint16_t size = TypeSize(parameter.type);
    const auto global = static_cast<std::uint16_t>(context.image.GlobalCount);
    AppendZeroGlobals(context.image, size);
    AdvanceGlobalCount(context.image, size);
    function.parameter_sizes[i] = static_cast<std::uint8_t>(size);
    context.local_names->Insert(parameter.name, DefRecord{parameter.type, global, 0});
  }
}

// "[" ( NUMBER | "$" FRAME ) "," NAME "]": the function's first statement sets the frame and
// the next think function.
void ParseFrameHeader(CompilerContext& context, NameTable& table) {
  ProgsImage& image = context.image;
  NextToken(context, Token::kOpenBracket);
  float frame = 0;
  if (context.TokenCode == Token::kDollar) {
    NextToken(context);
    frame = static_cast<float>(CurrentFrameNumber(context));
    NextToken(context);
  } else {
    frame = context.number_value;
    NextToken(context, Token::kNumber);
  }
  const std::uint16_t frame_global = AddGlobal(image, std::bit_cast<std::uint32_t>(frame));
  NextToken(context, Token::kComma);
  std::uint16_t think = 0;
  if (context.TokenCode == Token::kName) {
    if (context.TokenDef.TypeCode() != qc_type::kFunction) CompileError(4111);
    think = context.TokenDef.offset;
    NextToken(context);
  } else {
    // A think function not yet declared is declared here, to be defined later.
    think = AddGlobalDef(context, qc_type::kFunction, context.TokenText, table).offset;
    AppendZeroGlobals(image, 1);
    AdvanceGlobalCount(image, 1);
    if (context.TokenCode == Token::kFieldName) NextToken(context);
    else NextToken(context, Token::kNewName);
  }
  Emit(context, OP_STATE, frame_global, think, 0);
  NextToken(context, Token::kCloseBracket);
}

std::string CurrentPatchName(const CompilerContext& context) {
  if (context.current_patch) return context.patches[*context.current_patch].name;
  return context.patches.empty() ? std::string() : context.patches.back().name;
}

}  // namespace

void DefineFunction(CompilerContext& context, const DefRecord& def, const TypeSpec& spec, NameTable& table,
                    const std::string& name) {
  ProgsImage& image = context.image;
  // A body for a name that holds no function (a float, say) would take its value for a function
  // number: refused.
  if (def.TypeCode() != qc_type::kFunction) CompileError(4111);
  context.local_names = std::make_unique<NameTable>();
  std::int32_t replaced_number = 0;
  FunctionRecord replaced;
  const bool holds_function = ReadFunctionOfGlobal(image, def.offset, replaced_number, replaced);
  if (replaced_number != 0) {
    if (!holds_function) CompileError(4111);
    KeepInherited(context, def, replaced_number, replaced, name);
  }
  // Known before the body, so that a call of the function inside it has its types.
  context.declared_functions[def.offset] = spec;
  FunctionRecord function;
  function.first_statement = image.StatementCount;
  function.parameter_start = static_cast<std::int32_t>(image.GlobalCount);
  function.name = static_cast<std::int32_t>(def.name);
  function.file = static_cast<std::int32_t>(AddString(image, CurrentPatchName(context) + ".qc"));
  function.parameter_count = spec.parameter_count;
  DeclareParameters(context, spec, function);
  if (context.TokenCode == Token::kOpenBracket && spec.parameter_count == 0) ParseFrameHeader(context, table);
  context.ReturnHolder = nullptr;
  ParseStatement(context);
  // The engine keeps a function's locals apart for each active call of it: they are every
  // global that the body made, its temporaries and literals included, so that a recursive call
  // leaves the caller's values as they were.
  function.locals = static_cast<std::int32_t>(image.GlobalCount) - function.parameter_start;
  Emit(context, OP_DONE, 0, 0, 0);
  context.local_names.reset();
  const std::int32_t number = image.FunctionCount;
  WriteFunctionAt(image, number, function);
  ++image.FunctionCount;
  WriteGlobalWord(image, def.offset, static_cast<std::uint32_t>(number));
}

std::uint16_t ParseStatement(CompilerContext& context) {
  NestingGuard nested(context);
  if (context.TokenCode == Token::kOpenBrace) return ParseBlock(context);
  // Outside a block "}" is left for the caller, and the statement's own ";" too.
  if (context.TokenCode != Token::kCloseBrace) ParseSingle(context, nullptr);
  return 0;
}

}  // namespace bldosrt
