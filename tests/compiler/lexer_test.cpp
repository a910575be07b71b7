// The lexer: the patches as one stream of tokens, names resolved as they are read.

#include "compiler/lexer.h"

#include <gtest/gtest.h>

#include <variant>

#include "compile_fixture.h"
#include "compiler/qc_codes.h"

namespace bldosrt::test {
namespace {

// A token as the tests compare it: its code, and the text or value it carries.
struct Lexeme {
  // Held as an int so that a failed comparison can print it.
  int code = 0;
  std::string text;
  // Stays 0 for tokens that are not numbers. It is compared exactly, so an expected 0.1 has to be
  // written as the float 0.1f.
  float number = 0;
  // Compares code, text and number together, which also lets whole vectors of lexemes be compared
  // with ==.
  bool operator==(const Lexeme&) const = default;
};

// GoogleTest finds this operator when it prints a mismatch; without it a Lexeme would show as raw
// bytes. The quotes make blanks and empty texts visible.
std::ostream& operator<<(std::ostream& out, const Lexeme& lexeme) {
  return out << "{" << lexeme.code << " '" << lexeme.text << "' " << lexeme.number << "}";
}

// These three build expected lexemes. What a token does not carry stays at "" and 0, the same
// defaults that Tokens() leaves, or equal tokens would compare as different.
Lexeme Code(Token code) { return {static_cast<int>(code), "", 0}; }
Lexeme Text(Token code, std::string text) { return {static_cast<int>(code), std::move(text), 0}; }
Lexeme Number(float value) { return {static_cast<int>(Token::kNumber), "", value}; }

// Drives NextToken directly on a small loaded base instead of compiling. The base supplies one
// global and one field, so that a name can come out as known, as a field or as new.
class LexerTest : public CompileTest {
 protected:
  // The base goes through a file because LoadProgs reads from a stream. Loading comes first, as
  // the index and the counters are both taken from the loaded image.
  LexerTest() {
    ProgsBuilder base;
    base.Global("health_bonus", 2);
    base.Field("health", 2);
    WriteFile(dir_ / "base.dat", base.Build());
    ReadStream source;
    // EXPECT and not ASSERT: the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(source.Open(dir_ / "base.dat"));
    LoadProgs(console_, context_.image, source);
    IndexBaseDefs(console_, context_.image);
    SetCountersFromHeader(context_.image);
  }

  // The tokens of the patches up to the end of input, or the compile error that stopped them.
  std::variant<std::vector<Lexeme>, std::string> Tokens(const std::vector<std::string>& texts) {
    // Adds to the patches already there, so a test that calls this again has to clear patches_
    // first.
    for (const std::string& text : texts) patches_.push_back({"p", text});
    std::vector<Lexeme> tokens;
    try {
      // NextToken leaves its result in context_, so each token is copied out before the next call
      // overwrites it. The end token stops the loop and is not in the list.
      for (NextToken(context_); context_.TokenCode != Token::kEnd; NextToken(context_)) {
        Lexeme lexeme{static_cast<int>(context_.TokenCode), "", 0};
        // Copies just the value that belongs to this code, so nothing left from an earlier token
        // gets into the comparison.
        switch (context_.TokenCode) {
          case Token::kNumber: lexeme.number = context_.number_value; break;
          case Token::kVector: lexeme.text = VectorText(); break;
          case Token::kTypeKeyword: lexeme.text = std::to_string(context_.type_index); break;
          case Token::kNewName:
          case Token::kName:
          case Token::kFieldName:
          case Token::kString: lexeme.text = context_.TokenText; break;
          default: break;
        }
        tokens.push_back(lexeme);
      }
    } catch (const CompileFailure& failure) {
      // The tokens read before the error are dropped; the caller gets the message alone.
      return failure.message;
    }
    return tokens;
  }

  // std::to_string writes six decimals and a blank follows each number, so '1 -2.5 3' becomes
  // "1.000000 -2.500000 3.000000 " with a blank at the end.
  std::string VectorText() const {
    std::string text;
    for (float v : context_.vector_value) text += std::to_string(v) + " ";
    return text;
  }

  // Built before a test adds its patches, so it has to work on the fixture's own lists and not on
  // copies of them.
  CompilerContext context_{console_, patches_, bindings_};
};

TEST_F(LexerTest, KeywordsAndTypeKeywordsInAnyCaseAndNamesByTheirDefinition) {
  // Keywords match in any case, and so do the base's names: Health_Bonus finds the global
  // health_bonus. The token's text still keeps the spelling of the patch.
  const auto tokens = Tokens({"IF iF if local Bind AUTOEXEC else While do Return\n"
                              "Void STRING float Vector entity a_1b health Health_Bonus nothing"});
  const std::vector<Lexeme> expected = {
      Code(Token::kIf),    Code(Token::kIf),     Code(Token::kIf),
      Code(Token::kLocal), Code(Token::kBind),   Code(Token::kAutoexec),
      Code(Token::kElse),  Code(Token::kWhile),  Code(Token::kDo),
      Code(Token::kReturn),
      Text(Token::kTypeKeyword, "0"), Text(Token::kTypeKeyword, "1"), Text(Token::kTypeKeyword, "2"),
      Text(Token::kTypeKeyword, "3"), Text(Token::kTypeKeyword, "4"),
      Text(Token::kNewName, "a_1b"), Text(Token::kFieldName, "health"), Text(Token::kName, "Health_Bonus"),
      Text(Token::kNewName, "nothing")};
  // If Tokens() returned an error message, std::get<0> throws and the test fails here.
  EXPECT_EQ(std::get<0>(tokens), expected);
}

TEST_F(LexerTest, PunctuationAndTheMinusSignBeforeADigit) {
  // A minus directly before a digit belongs to the number, even after a name: "x-1" is x and -1,
  // two tokens, while "x - 1" is three. Before a letter, as in "-y", it stays a token of its own.
  const auto tokens = Tokens({"== != <= >= && || = ! < > & | : ; . # , + * / { } ( ) $ [ ] x-1 x - 1 x -y -5"});
  const std::vector<Lexeme> expected = {
      Code(Token::kEqual), Code(Token::kNotEqual), Code(Token::kLessEqual), Code(Token::kGreaterEqual),
      Code(Token::kAndAnd), Code(Token::kOrOr), Code(Token::kAssign), Code(Token::kBang), Code(Token::kLess),
      Code(Token::kGreater), Code(Token::kAmpersand), Code(Token::kBar), Code(Token::kColon),
      Code(Token::kSemicolon), Code(Token::kDot), Code(Token::kHash), Code(Token::kComma), Code(Token::kPlus),
      Code(Token::kStar), Code(Token::kSlash), Code(Token::kOpenBrace), Code(Token::kCloseBrace),
      Code(Token::kOpenParen), Code(Token::kCloseParen), Code(Token::kDollar), Code(Token::kOpenBracket),
      Code(Token::kCloseBracket),
      Text(Token::kNewName, "x"), Number(-1),
      Text(Token::kNewName, "x"), Code(Token::kMinus), Number(1),
      Text(Token::kNewName, "x"), Code(Token::kMinus), Text(Token::kNewName, "y"),
      Number(-5)};
  EXPECT_EQ(std::get<0>(tokens), expected);
}

TEST_F(LexerTest, LiteralsAndTheirErrors) {
  struct Case {
    std::string text;
    std::variant<std::vector<Lexeme>, std::string> expected;
  };
  // In the raw string the backslashes reach the lexer: \n is a line feed, \q a double quote, and
  // both work in capitals. A string has to close on its own line. "5. .5" reads as 5, a dot and 5,
  // so a fraction needs a digit before its dot. 16777217 is one more than 2^24 and rounds to
  // 16777216 as a float. In the last case the error wins over the x already read.
  const std::vector<Case> cases = {
      {R"("a\nb" "\q" "\\" "x\"y" "\N\Q")",
       std::vector<Lexeme>{Text(Token::kString, "a\nb"), Text(Token::kString, "\""), Text(Token::kString, "\\"),
                           Text(Token::kString, "x\"y"), Text(Token::kString, "\n\"")}},
      {"\"runs to the line end\r\n\";", CompileTest::Error(4099)},
      {"\"runs to the end", CompileTest::Error(4099)},
      {"\"ends in a backslash\\", CompileTest::Error(4099)},
      {"'1 -2.5 3' '0 0 0'",
       std::vector<Lexeme>{Text(Token::kVector, "1.000000 -2.500000 3.000000 "),
                           Text(Token::kVector, "0.000000 0.000000 0.000000 ")}},
      {"' 1 2'", CompileTest::Error(4096)},
      {"'1 2 3 4'", CompileTest::Error(4098)},
      {"5. .5 0.1 16777217 2.25", std::vector<Lexeme>{Number(5), Code(Token::kDot), Number(5), Number(0.1f),
                                                       Number(16777216), Number(2.25f)}},
      {"_x", CompileTest::Error(4100)},
      {"x \xE9", CompileTest::Error(4100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    patches_.clear();
    // The context outlives the case. Without these two resets the lexer would still be in the
    // previous patch or at the end of input, and the new text would not be read.
    context_.current_patch.reset();
    context_.input_ended = false;
    EXPECT_EQ(Tokens({c.text}), c.expected);
  }
}

TEST_F(LexerTest, CommentsBlanksAndThePatchesAsOneStream) {
  const auto tokens = Tokens({"// only a comment", "", " \t\r\n\b", "a /* b */ c // d\r\ne /*/ f */ g /* open",
                              std::string("h\0i", 3), "/**/j"});
  const std::vector<Lexeme> expected = {Text(Token::kNewName, "a"), Text(Token::kNewName, "c"),
                                        Text(Token::kNewName, "e"), Text(Token::kNewName, "g"),
                                        Text(Token::kNewName, "h"), Text(Token::kNewName, "j")};
  EXPECT_EQ(std::get<0>(tokens), expected);
  // The end stays the end.
  NextToken(context_);
  EXPECT_EQ(context_.TokenCode, Token::kEnd);
}

TEST_F(LexerTest, ANameAmongTheLocalsIsThatLocalEvenWhereAFieldHasIt) {
  context_.local_names = std::make_unique<NameTable>();
  // The same name as the base's field, in other letters. The local table is asked first, so health
  // comes back as kName instead of kFieldName.
  context_.local_names->Insert("HEALTH", DefRecord{2, 500, 0});
  const auto tokens = Tokens({"health Health_bonus"});
  EXPECT_EQ(std::get<0>(tokens), (std::vector<Lexeme>{Text(Token::kName, "health"), Text(Token::kName, "Health_bonus")}));
  // These members describe the name read last, Health_bonus, which is no local although health
  // before it was. Its offset is that of the base's first global.
  EXPECT_FALSE(context_.found_local);
  EXPECT_EQ(context_.TokenDef.offset, 28);
}

TEST_F(LexerTest, NextTokenRequiresWhatTheGrammarAsks) {
  patches_.push_back({"p", "a ;"});
  NextToken(context_);
  // The second argument is checked against the current token before the next one is read. The
  // current token is a, so this throws without moving on, and the following call, which asks for a
  // new name, still finds a and steps to the semicolon.
  EXPECT_THROW(NextToken(context_, Token::kSemicolon), CompileFailure);
  NextToken(context_, Token::kNewName);
  EXPECT_EQ(context_.TokenCode, Token::kSemicolon);
}

}  // namespace
}  // namespace bldosrt::test
