/*
 * Collects the BIND items of the patches by walking their tokens once, without parsing the other
 * items. The walk tracks brace depth and acts on BIND and "$" only outside braces. ReadBind takes
 * over at a BIND token and hands back with the token after the item current.
 */
#include "driver/declared_bindings.h"

#include "compiler/compiler_context.h"
#include "compiler/impulse_bindings.h"
#include "compiler/lexer.h"

namespace bldosrt {
namespace {

// BIND STRING "," STRING "," ( STRING | NAME )
DeclaredBinding ReadBind(CompilerContext& context) {
  DeclaredBinding binding;
  NextToken(context, Token::kBind);
  // The text is taken before NextToken steps on and replaces it; if the token is not a string, the
  // next line refuses it.
  binding.key = BoundKeyName(context.TokenText);
  NextToken(context, Token::kString);
  NextToken(context, Token::kComma);
  binding.text = context.TokenText;
  NextToken(context, Token::kString);
  NextToken(context, Token::kComma);
  if (IsNameToken(context.TokenCode)) {
    binding.function = context.TokenText;
    NextToken(context);
  } else {
    binding.command = context.TokenText;
    NextToken(context, Token::kString);
  }
  return binding;
}

}  // namespace

std::vector<DeclaredBinding> DeclaredBindings(Console& console, PatchList& patches) {
  std::vector<std::string> binding_list;
  CompilerContext context(console, patches, binding_list);
  std::vector<DeclaredBinding> bindings;
  int brace_depth = 0;  // inside a function body, "$" names a frame
  NextToken(context);
  while (context.TokenCode != Token::kEnd) {
    if (context.TokenCode == Token::kBind && brace_depth == 0) {
      bindings.push_back(ReadBind(context));
      // ReadBind has already stepped past the item; another NextToken here would lose a BIND that
      // follows directly.
      continue;
    }
    if (context.TokenCode == Token::kDollar && brace_depth == 0) {
      // A "$" directive between the items is its line's text, which is not read as tokens.
      ReadRestOfLine(context);
      SkipBlanks(context);
    } else if (context.TokenCode == Token::kOpenBrace) {
      ++brace_depth;
    } else if (context.TokenCode == Token::kCloseBrace && brace_depth > 0) {
      // The test for depth above 0 keeps a stray "}" from taking the count to -1, where later BIND
      // items would be passed over.
      --brace_depth;
    }
    NextToken(context);
  }
  return bindings;
}

}  // namespace bldosrt
