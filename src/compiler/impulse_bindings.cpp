#include "compiler/impulse_bindings.h"

#include "compiler/compile_patches.h"
#include "compiler/lexer.h"
#include "compiler/qc_codes.h"
#include "install/names.h"
#include "screen/key_name_table.h"

namespace bldosrt {
namespace {

constexpr char kKeyLineMark = static_cast<char>(255);
constexpr const char* kGeneratedPatchName = "Brimlock";
constexpr const char* kDispatcherStart = "Void() W_WeaponFrame = { ";
constexpr const char* kDispatcherEnd = "inherited(); };";
constexpr int kSemicolonMakeCode = 0x27;  // the ";" key

void AppendBindingLine(CompilerContext& context, const std::string& line) {
  context.BindingList.push_back(Cut(line, kMaxString));
}

// Whether a patch declared the one parameter of the function held in the global as something
// other than a number: the dispatcher passes it 1 and 0. Quake's program does not record the
// types of its own functions' parameters.
bool DeclaredParameterIsNoNumber(const CompilerContext& context, std::uint16_t function_global) {
  const auto declared = context.declared_functions.find(function_global);
  if (declared == context.declared_functions.end() || declared->second.parameters.empty()) return false;
  const std::uint8_t type = declared->second.parameters.front().type;
  return type != qc_type::kFloat && type != qc_type::kVoid;
}

// The current token names a function that a key may call: defined in QuakeC (not built in),
// with no parameter or (unless `parameter_allowed` is false) one number parameter.
// Returns whether it takes the parameter.
bool CheckBoundFunction(CompilerContext& context, bool parameter_allowed) {
  if (context.TokenDef.TypeCode() != qc_type::kFunction) CompileError(4111);
  std::int32_t number = 0;
  FunctionRecord function;
  if (!ReadFunctionOfGlobal(context.image, context.TokenDef.offset, number, function)) CompileError(4111);
  if (function.first_statement < 0 || function.parameter_count > 1) CompileError(4111);
  const bool with_parameter = function.parameter_count == 1;
  if (with_parameter && (!parameter_allowed || function.parameter_sizes[0] != 1 ||
                         DeclaredParameterIsNoNumber(context, context.TokenDef.offset))) {
    CompileError(4111);
  }
  return with_parameter;
}

// A client sends the impulse as one byte, 0 meaning none: a number outside 1 to 255 would
// arrive as another one, or call the function on every frame.
void CheckImpulseNumber(std::int32_t number) {
  if (number < 1 || number > 255) {
    throw CompileFailure{"Impulse number " + std::to_string(number) +
                         " is out of the range that Quake can send (1 to 255)"};
  }
}

// Adds the test of impulse `number` (and of number + 1 for a function with a parameter) to the
// generated W_WeaponFrame, which always ends by running the replaced one.
void ExtendGeneratedPatch(CompilerContext& context, std::int16_t number, bool with_parameter) {
  if (!context.GeneratedPatch) {
    context.patches.push_back(PatchRecord{kGeneratedPatchName, kDispatcherStart});
    context.GeneratedPatch = context.patches.size() - 1;
    context.generated_extension = context.patches.back().text.size();
  }
  const std::string& name = context.TokenText;
  std::string test = "if (self.impulse == " + std::to_string(number) + ") { ";
  if (with_parameter) {
    const auto released = static_cast<std::int16_t>(number + 1);
    test += name + "(1); self.impulse=0; } else if (self.impulse == " + std::to_string(released) + ") { " + name +
            "(0); self.impulse=0; };";
  } else {
    test += name + "(); self.impulse=0; };";
  }
  // The text only ever grows: the lexer is the one reader of this patch.
  std::string& text = context.patches[*context.GeneratedPatch].text;
  text.resize(context.generated_extension);
  text += test;
  context.generated_extension = text.size();
  text += kDispatcherEnd;
}

// Hands out the next impulse number to the function named by the current token.
std::int16_t BindFunction(CompilerContext& context, bool with_parameter) {
  const std::int16_t number = context.ImpulseCounter;
  CheckImpulseNumber(number);
  if (with_parameter) CheckImpulseNumber(number + 1);
  ExtendGeneratedPatch(context, number, with_parameter);
  NextToken(context);
  context.ImpulseCounter = static_cast<std::int16_t>(number + (with_parameter ? 2 : 1));
  return number;
}

}  // namespace

std::string BoundKeyName(std::string_view patch_key) {
  return patch_key == ";" ? std::string(KeyName(kSemicolonMakeCode)) : std::string(patch_key);
}

void ParseBind(CompilerContext& context) {
  NextToken(context, Token::kBind);
  AppendBindingLine(context, kKeyLineMark + BoundKeyName(context.TokenText));
  NextToken(context, Token::kString);
  NextToken(context, Token::kComma);
  AppendBindingLine(context, context.TokenText);
  NextToken(context, Token::kString);
  NextToken(context, Token::kComma);
  if (context.TokenCode != Token::kName) {
    AppendBindingLine(context, context.TokenText);
    NextToken(context, Token::kString);
    return;
  }
  const bool with_parameter = CheckBoundFunction(context, true);
  const std::int16_t number = context.ImpulseCounter;
  const std::string n = std::to_string(number);
  if (with_parameter) {
    const std::string released = std::to_string(static_cast<std::int16_t>(number + 1));
    AppendBindingLine(context, "+impulse" + n);
    AppendBindingLine(context, "alias +impulse" + n + " \"impulse " + n + "\"");
    AppendBindingLine(context, "alias -impulse" + n + " \"impulse " + released + "\"");
  } else {
    AppendBindingLine(context, "impulse " + n);
  }
  BindFunction(context, with_parameter);
}

void ParseAutoexec(CompilerContext& context) {
  NextToken(context, Token::kAutoexec);
  std::string line;
  while (true) {
    if (context.TokenCode == Token::kName) {
      CheckBoundFunction(context, false);
      line += "impulse " + std::to_string(BindFunction(context, false));
    } else {
      line += context.TokenText;
      NextToken(context, Token::kString);
    }
    if (context.TokenCode != Token::kComma) break;
    NextToken(context);
  }
  AppendBindingLine(context, line);
}

}  // namespace bldosrt
