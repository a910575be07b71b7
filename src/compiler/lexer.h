#pragma once

#include "compiler/compiler_context.h"

namespace bldosrt {

// Checks the current token against `expected` (error 4097 when it differs, unless it is
// Token::kNone), then reads the next token of the patches into the token state. All patches
// form one stream of tokens, read in list order; the end of the last gives Token::kEnd.
void NextToken(CompilerContext& context, Token expected = Token::kNone);
// Any name token: without a definition, with one, or a field.
inline bool IsNameToken(Token code) {
  return code == Token::kNewName || code == Token::kName || code == Token::kFieldName;
}
// Moves the read position over white space and comments.
void SkipBlanks(CompilerContext& context);
// Reads a number literal at the read position: an optional "-", digits, optionally "." and
// digits, rounded to a 32-bit float after every step (error 4096 without a digit).
float ReadNumber(CompilerContext& context);
// The text of the current patch from the read position to the end of its line, and moves the
// read position there (for the "$" directives).
std::string ReadRestOfLine(CompilerContext& context);

}  // namespace bldosrt
