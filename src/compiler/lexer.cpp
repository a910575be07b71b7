/*
 * Turns the text of the patch list into tokens, one for each call of NextToken, and leaves the
 * result in the compiler context for the parser. FindTokenStart settles on a patch with something
 * left to read, ReadToken picks a reader by the first character, and SkipBlanks then moves ahead
 * to the next token. The shared state is the current patch, the read position in it and the flag
 * for the end of input. Names are resolved as they are read, so a definition has to be entered
 * before the call that reads its next use.
 */
#include "compiler/lexer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "compiler/compile_patches.h"
#include "compiler/qc_codes.h"

namespace bldosrt {
namespace {

// ReadIdentifier adds the index in this list to Token::kLocal, so the enumerators from kLocal on
// must keep this order: "IF" at index 3 becomes kLocal + 3. The entries must be upper case for
// IsKeyword.
constexpr std::array<std::string_view, 8> kKeywords = {"LOCAL", "BIND", "AUTOEXEC", "IF",
                                                       "ELSE",  "WHILE", "DO",      "RETURN"};
// The index in this list is what type_index receives ("FLOAT" gives 2), so reordering it changes
// the meaning of that field.
constexpr std::array<std::string_view, 5> kTypeKeywords = {"VOID", "STRING", "FLOAT", "VECTOR", "ENTITY"};
constexpr std::size_t kMaxRestOfLine = 255;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n'; }

// The text from the read position on, ended by the text's NUL (an empty text when there is no
// read position). The scanners read through it: a character is looked at behind another only
// when that one is not the NUL, so they never pass the end.
const char* ReadPointer(const CompilerContext& context) {
  if (!context.current_patch) return "";
  const std::string& text = context.patches[*context.current_patch].text;
  return text.c_str() + std::min(context.read_position, text.size());
}

// The character at `ahead` past the read position; the text's end reads as NUL.
char Peek(const CompilerContext& context, std::size_t ahead = 0) {
  if (!context.current_patch) return '\0';
  const std::string& text = context.patches[*context.current_patch].text;
  const std::size_t at = context.read_position + ahead;
  return at < text.size() ? text[at] : '\0';
}

// Moves the read position to `at`, a place in the text that ReadPointer gave.
void MoveTo(CompilerContext& context, const char* at) {
  // Kept as an offset, not a pointer: ExtendGeneratedPatch can lengthen a text or the patch list
  // between two tokens, and either may move the characters.
  context.read_position = static_cast<std::size_t>(at - context.patches[*context.current_patch].text.c_str());
}

// Checks no bounds; callers step over characters they have already looked at.
void Step(CompilerContext& context, std::size_t count = 1) { context.read_position += count; }

void SetToken(CompilerContext& context, Token code, std::size_t length) {
  context.TokenCode = code;
  Step(context, length);
}

// Moves to the next patch that holds a token; false at the end of the last one.
bool FindTokenStart(CompilerContext& context) {
  // Loops because a patch of nothing but blanks and comments is at its NUL again right after
  // SkipBlanks.
  while (!context.current_patch || Peek(context) == '\0') {
    if (context.input_ended) return false;
    context.FrameList.reset();
    const std::size_t next = context.current_patch ? *context.current_patch + 1 : 0;
    if (next >= context.patches.size()) {
      // The end stays the end: no later call starts the patches over.
      context.current_patch.reset();
      context.input_ended = true;
      return false;
    }
    context.current_patch = next;
    context.read_position = 0;
    // ReadToken takes no blanks, and the skip at the end of NextToken covers only those behind a
    // token, not those that open a patch.
    SkipBlanks(context);
  }
  return true;
}

// Looks a name up from the inside out: locals, then globals of the patches, then the base program,
// the first match winning. A local stays kName even if its type is a field; only the other two can
// become kFieldName.
void ResolveName(CompilerContext& context) {
  context.TokenCode = Token::kName;
  if (context.local_names) {
    if (const DefRecord* local = context.local_names->Find(context.TokenText)) {
      context.TokenDef = *local;
      context.found_local = true;
      return;
    }
  }
  context.found_local = false;
  const DefRecord* global = context.global_names.Find(context.TokenText);
  if (global) context.TokenDef = *global;
  if (global || FindBaseDef(context.image, context.TokenText, context.TokenDef)) {
    if (context.TokenDef.TypeCode() == qc_type::kField) context.TokenCode = Token::kFieldName;
    return;
  }
  context.TokenCode = Token::kNewName;
  // Clears only the low byte of the type, so 0x8004 becomes 0x8000. The offset is not reset here
  // and must not be taken as belonging to the new name.
  context.TokenDef.type = static_cast<std::uint16_t>(context.TokenDef.type & 0xFF00);
}

// Whether the identifier is the keyword, letter case ignored; most identifiers differ in length.
bool IsKeyword(std::string_view identifier, std::string_view keyword) {
  // The equal sizes also guarantee that identifier[0] exists. Masking with ~0x20 raises an ASCII
  // letter to upper case ('w' 0x77 to 'W' 0x57), which spares most identifiers the full
  // comparison.
  return identifier.size() == keyword.size() && (identifier[0] & ~0x20) == keyword[0] &&
         CompareNames(identifier, keyword) == 0;
}

// Expects a letter at the read position, which ReadToken has checked. Keywords are tried before
// names, so a definition spelled like one is never found; TokenText keeps the letter case of the
// source.
void ReadIdentifier(CompilerContext& context) {
  const char* const start = ReadPointer(context);
  const char* end = start;
  while (IsLetter(*end) || IsDigit(*end) || *end == '_') ++end;
  context.TokenText.assign(start, end);
  MoveTo(context, end);
  for (std::size_t i = 0; i < kKeywords.size(); ++i) {
    if (IsKeyword(context.TokenText, kKeywords[i])) {
      context.TokenCode = static_cast<Token>(static_cast<int>(Token::kLocal) + static_cast<int>(i));
      return;
    }
  }
  for (std::size_t i = 0; i < kTypeKeywords.size(); ++i) {
    if (IsKeyword(context.TokenText, kTypeKeywords[i])) {
      context.TokenCode = Token::kTypeKeyword;
      context.type_index = static_cast<std::uint8_t>(i);
      return;
    }
  }
  ResolveName(context);
}

void ReadStringLiteral(CompilerContext& context) {
  Step(context);
  context.TokenText.clear();
  while (Peek(context) != '"') {
    char c = Peek(context);
    // A literal must close on its own line.
    if (IsLineEnd(c)) CompileError(4099);
    if (c == '\\') {
      Step(context);
      c = Peek(context);
      if (c == '\0') CompileError(4099);
      if (c == 'n' || c == 'N') c = '\n';
      else if (c == 'q' || c == 'Q') c = '"';
    }
    context.TokenText += c;
    Step(context);
  }
  Step(context);
  context.TokenCode = Token::kString;
}

// Blanks between the components are optional, since a sign also ends a number: '1-2 3' reads as 1,
// -2 and 3. A missing component fails in ReadNumber with 4096, anything left before the closing
// quote with 4098.
void ReadVectorLiteral(CompilerContext& context) {
  Step(context);
  SkipBlanks(context);
  for (float& component : context.vector_value) {
    component = ReadNumber(context);
    SkipBlanks(context);
  }
  if (Peek(context) != '\'') CompileError(4098);
  Step(context);
  context.TokenCode = Token::kVector;
}

// "=", "!", "<", ">" and their forms followed by "=".
void ReadComparison(CompilerContext& context, Token alone, Token with_equals) {
  if (Peek(context, 1) == '=') SetToken(context, with_equals, 2);
  else SetToken(context, alone, 1);
}

// Comparing with the current character serves both "&" and "|"; "&&&" gives kAndAnd, then
// kAmpersand.
void ReadDoubled(CompilerContext& context, Token alone, Token doubled) {
  if (Peek(context, 1) == Peek(context)) SetToken(context, doubled, 2);
  else SetToken(context, alone, 1);
}

// On false the read position has not moved. A "/" here is a division sign, as SkipBlanks has
// already removed comments; "-" is left to ReadToken because it may begin a number.
bool ReadPunctuation(CompilerContext& context, char c) {
  switch (c) {
    case ':': SetToken(context, Token::kColon, 1); return true;
    case ';': SetToken(context, Token::kSemicolon, 1); return true;
    case '.': SetToken(context, Token::kDot, 1); return true;
    case '#': SetToken(context, Token::kHash, 1); return true;
    case ',': SetToken(context, Token::kComma, 1); return true;
    case '+': SetToken(context, Token::kPlus, 1); return true;
    case '*': SetToken(context, Token::kStar, 1); return true;
    case '/': SetToken(context, Token::kSlash, 1); return true;
    case '{': SetToken(context, Token::kOpenBrace, 1); return true;
    case '}': SetToken(context, Token::kCloseBrace, 1); return true;
    case '(': SetToken(context, Token::kOpenParen, 1); return true;
    case ')': SetToken(context, Token::kCloseParen, 1); return true;
    case '$': SetToken(context, Token::kDollar, 1); return true;
    case '[': SetToken(context, Token::kOpenBracket, 1); return true;
    case ']': SetToken(context, Token::kCloseBracket, 1); return true;
    case '=': ReadComparison(context, Token::kAssign, Token::kEqual); return true;
    case '!': ReadComparison(context, Token::kBang, Token::kNotEqual); return true;
    case '<': ReadComparison(context, Token::kLess, Token::kLessEqual); return true;
    case '>': ReadComparison(context, Token::kGreater, Token::kGreaterEqual); return true;
    case '&': ReadDoubled(context, Token::kAmpersand, Token::kAndAnd); return true;
    case '|': ReadDoubled(context, Token::kBar, Token::kOrOr); return true;
    default: return false;
  }
}

void ReadToken(CompilerContext& context) {
  const char c = Peek(context);
  if (IsLetter(c)) {
    ReadIdentifier(context);
  } else if (IsDigit(c)) {
    context.number_value = ReadNumber(context);
    context.TokenCode = Token::kNumber;
  } else if (c == '-') {
    // A minus directly before a digit belongs to the number: "5-3" gives the numbers 5 and -3 with
    // no kMinus between them, while "5 - 3" gives 5, kMinus and 3.
    Step(context);
    if (IsDigit(Peek(context))) {
      context.number_value = -ReadNumber(context);
      context.TokenCode = Token::kNumber;
    } else {
      context.TokenCode = Token::kMinus;
    }
  } else if (c == '"') {
    ReadStringLiteral(context);
  } else if (c == '\'') {
    ReadVectorLiteral(context);
  } else if (!ReadPunctuation(context, c)) {
    CompileError(4100);
  }
}

}  // namespace

void NextToken(CompilerContext& context, Token expected) {
  // Tested before anything is read, so the call both demands and consumes the current token.
  if (expected != Token::kNone && context.TokenCode != expected) CompileError(4097);
  if (!FindTokenStart(context)) {
    context.TokenCode = Token::kEnd;
    return;
  }
  ReadToken(context);
  SkipBlanks(context);
}

void SkipBlanks(CompilerContext& context) {
  if (!context.current_patch) return;
  const char* at = ReadPointer(context);
  while (true) {
    const char c = *at;
    // Backspace, tab, line feed, carriage return and space.
    if (c == 8 || c == 9 || c == 10 || c == 13 || c == 32) {
      ++at;
    } else if (c == '/' && at[1] == '/') {
      while (!IsLineEnd(*at)) ++at;
    } else if (c == '/' && at[1] == '*') {
      at += 2;
      while (*at != '\0' && !(at[0] == '*' && at[1] == '/')) ++at;
      // An unclosed comment runs to the end of its patch without an error and does not reach into
      // the next one.
      if (*at != '\0') at += 2;
    } else {
      break;
    }
  }
  MoveTo(context, at);
}

float ReadNumber(CompilerContext& context) {
  const bool negative = Peek(context) == '-';
  if (negative) Step(context);
  if (!IsDigit(Peek(context))) CompileError(4096);
  float value = 0;
  while (IsDigit(Peek(context))) {
    // Computed in double, then rounded to float for each digit: 16777217 goes from 1677721 to
    // 16777216, the nearest float.
    value = static_cast<float>(static_cast<double>(value) * 10 + (Peek(context) - '0'));
    Step(context);
  }
  if (Peek(context) == '.') {
    Step(context);
    float scale = 1;
    while (IsDigit(Peek(context))) {
      // The scale is rounded as well, so 2.75 is built as 2, plus 7 times about 0.1, plus 5 times
      // about 0.01. A "." without digits behind it is consumed and adds nothing.
      scale = static_cast<float>(static_cast<double>(scale) * 0.1);
      value = static_cast<float>(static_cast<double>(value) + (Peek(context) - '0') * static_cast<double>(scale));
      Step(context);
    }
  }
  return negative ? -value : value;
}

std::string ReadRestOfLine(CompilerContext& context) {
  std::string rest;
  while (!IsLineEnd(Peek(context))) {
    // Characters beyond the limit are dropped but still stepped over, so the read position reaches
    // the line end either way.
    if (rest.size() < kMaxRestOfLine) rest += Peek(context);
    Step(context);
  }
  return rest;
}

}  // namespace bldosrt
