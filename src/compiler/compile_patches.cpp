/*
 * Turns patch text into additions to a loaded base program and writes the result as a new program.
 * One context carries the program image, the token and the read position through the whole run.
 * Items are parsed one after another, each dispatched on its first token. A compile error unwinds
 * as an exception to a single catch, which drops the image and hands back the message and
 * position.
 */
#include "compiler/compile_patches.h"

#include "compiler/compiler_context.h"
#include "compiler/declarations.h"
#include "compiler/impulse_bindings.h"
#include "compiler/lexer.h"
#include "compiler/progs_image.h"

namespace bldosrt {
namespace {

// One item at the top level of the patches, before its ";".
void CompileItem(CompilerContext& context) {
  // No branch consumes the closing ";", which is left to the caller. An empty item is refused: in
  // "float x;;" the second ";" starts an item and gives error 4110.
  switch (context.TokenCode) {
    case Token::kTypeKeyword:
      ParseTypeSpec(context, context.type_spec);
      DeclareNames(context, context.type_spec, context.global_names);
      return;
    case Token::kDot: DeclareFields(context); return;
    case Token::kBind: ParseBind(context); return;
    case Token::kAutoexec: ParseAutoexec(context); return;
    case Token::kDollar: ParseDirective(context); return;
    default: CompileError(4110);
  }
}

void Compile(CompilerContext& context, ReadStream& progs_source, const std::string& output_path) {
  ProgsImage& image = context.image;
  // The base program must be loaded and indexed before the first token is read, because the lexer
  // tells new names from defined ones.
  LoadProgs(context.console, image, progs_source);
  IndexBaseDefs(context.console, image);
  SetCountersFromHeader(image);
  // The first string that every compilation adds: the name of every literal's definition.
  context.ImmediateName = AddString(image, "IMMEDIATE");
  NextToken(context);
  while (context.TokenCode != Token::kEnd) {
    CompileItem(context);
    // Checks that the current token is ";" before reading on, so the last item needs one too.
    NextToken(context, Token::kSemicolon);
  }
  context.FrameList.reset();
  WriteProgs(image, output_path, &context.console.output_budget);
  DiscardProgsImage(image);
}

}  // namespace

void CompileError(int number) {
  throw CompileFailure{"Sorry, a compile error occured (#" + std::to_string(number) + ")"};
}

// A failure rolls back only the image: patches and binding_list are held by reference and keep
// what was added before the error.
std::optional<PatchCompileFault> TryCompilePatches(Console& console, PatchList& patches, ReadStream& progs_source,
                                                   const std::string& output_path,
                                                   std::vector<std::string>& binding_list, std::int16_t first_impulse) {
  LogLine(console, "Compiling...", log_attr::kMessage);
  CompilerContext context(console, patches, binding_list);
  context.ImpulseCounter = first_impulse;
  try {
    Compile(context, progs_source, output_path);
    return std::nullopt;
  } catch (const CompileFailure& error) {
    // The half-built program goes before the message shows: nothing of it stays on disk.
    DiscardProgsImage(context.image);
    return PatchCompileFault{error.message, context.current_patch, context.read_position};
  }
}

void CompilePatches(Console& console, PatchList& patches, ReadStream& progs_source, const std::string& output_path,
                    std::vector<std::string>& binding_list, std::int16_t first_impulse) {
  std::optional<PatchCompileFault> fault =
      TryCompilePatches(console, patches, progs_source, output_path, binding_list, first_impulse);
  // The compiler context is already destroyed here, since the fault carries its own copy of the
  // message.
  if (fault) FatalError(console, fault->message);
}

}  // namespace bldosrt
