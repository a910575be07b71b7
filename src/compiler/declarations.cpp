/*
 * Parses declarations and "$" lines of the patch dialect and appends what they define to the
 * program image. A type is read first into a TypeSpec; DeclareNames then takes the names after it,
 * reusing a definition from the same scope or appending a new one, and hands an initializer to
 * SetInitialValue or a function body to DefineFunction. New definitions take their offset from the
 * image's GlobalCount, so a definition must be added before the count moves past its word. The
 * current token lives in the context and NextToken replaces it, so its text or value is used or
 * copied before each step forward.
 */
#include "compiler/declarations.h"

#include <bit>

#include "compiler/compile_patches.h"
#include "compiler/lexer.h"
#include "compiler/qc_codes.h"
#include "compiler/statements.h"

namespace bldosrt {
namespace {

// Steps over the name being declared: any name is accepted, a keyword or literal is not.
void StepOverDeclaredName(CompilerContext& context) {
  if (context.TokenCode == Token::kName || context.TokenCode == Token::kFieldName) NextToken(context);
  else NextToken(context, Token::kNewName);
}

// A new name with its zero initial value; a vector gets its three component names as well.
DefRecord DeclareNewName(CompilerContext& context, std::uint8_t type, NameTable& table) {
  const std::string name = context.TokenText;
  const DefRecord def = AddGlobalDef(context, type, name, table);
  StepOverDeclaredName(context);
  const std::uint16_t size = TypeSize(type);
  AppendZeroGlobals(context.image, size);
  if (type == qc_type::kVector) {
    // The count has not moved yet, so the components overlay the vector's own words: with "vector
    // v" at 100, v and v_x are both at 100, v_y is at 101, v_z at 102, and the count ends at 103.
    for (const char* suffix : {"_x", "_y", "_z"}) {
      AddGlobalDef(context, qc_type::kFloat, name + suffix, table);
      AdvanceGlobalCount(context.image, 1);
    }
  } else {
    AdvanceGlobalCount(context.image, size);
  }
  return def;
}

// The single literal after "=": the global's initial value in the program, no statement.
void SetInitialValue(CompilerContext& context, std::uint8_t base_type, const DefRecord& def) {
  ProgsImage& image = context.image;
  // Only string, float and vector globals can take a literal; an entity, for example, ends in
  // error 4109. A literal of another kind is refused by the NextToken of its case.
  switch (base_type) {
    case qc_type::kString: {
      const std::uint32_t offset = AddString(image, context.TokenText);
      NextToken(context, Token::kString);
      WriteGlobalWord(image, def.offset, offset);
      return;
    }
    case qc_type::kFloat: {
      const float value = context.number_value;
      NextToken(context, Token::kNumber);
      WriteGlobalWord(image, def.offset, std::bit_cast<std::uint32_t>(value));
      return;
    }
    case qc_type::kVector: {
      const std::array<float, 3> value = context.vector_value;
      NextToken(context, Token::kVector);
      for (std::uint32_t i = 0; i < 3; ++i) WriteGlobalWord(image, def.offset + i, std::bit_cast<std::uint32_t>(value[i]));
      return;
    }
    default: CompileError(4109);
  }
}

void DeclareField(CompilerContext& context, std::uint8_t field_type) {
  ProgsImage& image = context.image;
  // A new field starts where the last one ends: after an end of 105, a vector field takes words
  // 105 to 107 and the next field starts at 108. The limit is checked before the offset is
  // narrowed to 16 bits.
  const std::int64_t end_of_last = EndOfLastField(image);
  // Field definitions and the statements that address fields carry their word in 16 bits.
  if (end_of_last + TypeSize(field_type) > static_cast<std::int64_t>(kMaxGlobals)) {
    throw CompileFailure{"Too many fields (>64kb) in the new Progs.dat"};
  }
  const auto field_offset = static_cast<std::uint16_t>(end_of_last);
  const std::uint32_t name = AddString(image, context.TokenText);
  LumpStore& fields = image.Store(kFieldDefs);
  fields.SeekEnd();
  WriteDefRecord(fields, DefRecord{field_type, field_offset, name});
  // A field also gets a global whose value is the field's offset, which is how statements name it.
  // Both definitions share one name string, and this one must take GlobalCount before AddGlobal
  // adds the word.
  const DefRecord global{qc_type::kField, static_cast<std::uint16_t>(image.GlobalCount), name};
  AddNameEntry(context.TokenText, global, context.global_names);
  AppendGlobalDef(image, global);
  AddGlobal(image, field_offset);
  NextToken(context);
}

// Splits a "$frame" line into names: only spaces separate them.
void AddFrames(CompilerContext& context, std::string_view rest) {
  // The list is created once and then extended, so a further "$frame" line continues the numbering
  // of the one before.
  if (!context.FrameList) context.FrameList.emplace();
  while (true) {
    while (!rest.empty() && (rest.front() == 8 || rest.front() == 9 || rest.front() == 32)) rest.remove_prefix(1);
    if (rest.empty()) return;
    // Tabs are skipped before a name but do not end one: "a", tab, "b" is a single frame name.
    const std::size_t space = rest.find(' ');
    context.FrameList->emplace_back(rest.substr(0, space));
    // For the last name find returns npos, and npos + 1 would wrap to 0 and loop forever, so the
    // whole rest is removed instead.
    rest.remove_prefix(space == std::string_view::npos ? rest.size() : space + 1);
  }
}

}  // namespace

DefRecord AddGlobalDef(CompilerContext& context, std::uint8_t type, std::string_view name, NameTable& table) {
  ProgsImage& image = context.image;
  // GlobalCount stays as it is, so two calls in a row give two names to the same word.
  const DefRecord def{type, static_cast<std::uint16_t>(image.GlobalCount), AddString(image, name)};
  AddNameEntry(name, def, table);
  AppendGlobalDef(image, def);
  return def;
}

void ParseTypeSpec(CompilerContext& context, TypeSpec& spec) {
  spec = TypeSpec{};
  spec.base_type = context.type_index;
  NextToken(context, Token::kTypeKeyword);
  if (context.TokenCode != Token::kOpenParen) return;
  NextToken(context);
  // From here on the spec is a function type, even with empty parentheses; without "(" the count
  // stays -1.
  spec.parameter_count = 0;
  while (context.TokenCode != Token::kCloseParen) {
    // A function has eight parameter slots: a ninth parameter is refused where ")" must stand.
    if (spec.parameter_count == kMaxParameters) CompileError(4097);
    ++spec.parameter_count;
    TypeSpec::Parameter parameter;
    parameter.type = context.type_index;
    NextToken(context, Token::kTypeKeyword);
    // Only "void" followed by "()" declares a function parameter; after another type, "(" is
    // refused where the name must stand.
    if (parameter.type == qc_type::kVoid && context.TokenCode == Token::kOpenParen) {
      NextToken(context, Token::kOpenParen);
      NextToken(context, Token::kCloseParen);
      parameter.type = qc_type::kFunction;
    }
    parameter.name = context.TokenText;
    StepOverDeclaredName(context);
    spec.parameters.push_back(std::move(parameter));
    if (context.TokenCode == Token::kCloseParen) break;
    NextToken(context, Token::kComma);
  }
  NextToken(context, Token::kCloseParen);
}

std::uint16_t DeclareNames(CompilerContext& context, const TypeSpec& spec, NameTable& table) {
  const std::uint8_t type = spec.IsFunction() ? qc_type::kFunction : spec.base_type;
  // The table's identity decides the scope: a local declaration of a name known only as a global
  // makes a new local definition instead of reusing the global.
  const bool global_table = &table == &context.global_names;
  std::uint16_t words = 0;
  while (true) {
    words = static_cast<std::uint16_t>(words + TypeSize(type));
    DefRecord def;
    const std::string name = context.TokenText;  // as the declaration writes it
    // A name already defined in this very table's scope is that definition: a new value or a
    // new body for it, nothing allocated.
    const bool in_scope = global_table ? !context.found_local : context.found_local;
    if (context.TokenCode == Token::kName && in_scope) {
      def = context.TokenDef;
      NextToken(context, Token::kName);
    } else {
      def = DeclareNewName(context, type, table);
    }
    if (context.TokenCode == Token::kAssign) {
      NextToken(context);
      if (spec.IsFunction()) {
        // A function defined inside a body would take over the enclosing function's locals.
        if (!global_table) CompileError(4097);
        DefineFunction(context, def, spec, table, name);
      } else {
        SetInitialValue(context, spec.base_type, def);
      }
      // An initializer ends the list: "float a, b = 2" sets only b, and a comma after the 2 is
      // left for the caller to refuse.
      return words;
    }
    // A declaration without a body still records its type, which CallResultType later reads by
    // offset to type the result of a call.
    if (spec.IsFunction()) context.declared_functions[def.offset] = spec;
    if (context.TokenCode != Token::kComma) return words;
    NextToken(context);
  }
}

void DeclareFields(CompilerContext& context) {
  NextToken(context, Token::kDot);
  std::uint8_t field_type = context.type_index;
  NextToken(context, Token::kTypeKeyword);
  if (context.TokenCode == Token::kOpenParen) {
    NextToken(context);
    while (context.TokenCode != Token::kCloseParen) {
      // The parameters are checked for form and dropped, their names being any token. The field is
      // kept as a plain function, without its return type.
      NextToken(context, Token::kTypeKeyword);
      NextToken(context);
      if (context.TokenCode == Token::kCloseParen) break;
      NextToken(context, Token::kComma);
    }
    NextToken(context, Token::kCloseParen);
    field_type = qc_type::kFunction;
  }
  while (true) {
    DeclareField(context, field_type);
    if (context.TokenCode != Token::kComma) return;
    NextToken(context);
  }
}

void ParseDirective(CompilerContext& context) {
  NextToken(context, Token::kDollar);
  // The name must be compared before the rest of the line is read. Directives other than "frame"
  // are accepted, and their line is skipped without effect.
  const bool is_frame = IsNameToken(context.TokenCode) && CompareNames(context.TokenText, "frame") == 0;
  const std::string rest = ReadRestOfLine(context);
  SkipBlanks(context);
  if (is_frame) AddFrames(context, rest);
  // The driver's ";" after the item is met by the line's end.
  context.TokenCode = Token::kSemicolon;
}

std::size_t CurrentFrameNumber(const CompilerContext& context) {
  if (!IsNameToken(context.TokenCode) || !context.FrameList) CompileError(4113);
  // Numbers start at 0 and the first match wins: after "$frame run1 run2 run1", run2 is 1 and run1
  // is 0.
  for (std::size_t i = 0; i < context.FrameList->size(); ++i) {
    if (CompareNames((*context.FrameList)[i], context.TokenText) == 0) return i;
  }
  CompileError(4113);
}

}  // namespace bldosrt
