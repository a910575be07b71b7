// Statements and function definitions: jumps, locals, the frame header, and a function that
// replaces another and keeps it callable as "inherited".

#include <gtest/gtest.h>

#include "compile_fixture.h"
#include "compiler/qc_codes.h"

namespace bldosrt::test {
namespace {

using namespace opcode;

// Compiled ahead of each body given to EXPECT_BODY. Tests that call Compiled or Failure directly
// do not get it and declare what they use.
constexpr const char* kDeclarations = "float a, b, i, x; void() g;\r\n";

// EXPECT_BODY compares the statements of one body. g("a") is the offset of a named global; Nth(n)
// is the n-th new global the body makes, counted from 0, literals and temporaries alike in the
// order they arise.
class StatementTest : public BodyTest {
 protected:
  StatementTest() : BodyTest(kDeclarations) {}
  // A statement's operands are unsigned 16-bit words, so a backward jump is stored as its two's
  // complement: -3 becomes 65,533.
  static std::uint16_t Jump(int distance) { return static_cast<std::uint16_t>(static_cast<std::int16_t>(distance)); }
};

TEST_F(StatementTest, IfElseWhileAndDoJumpOverTheirParts) {
  // Distances count from the jump itself. IFNOT at 0 goes 3 on, past the GOTO at 2, to the else
  // part; the GOTO goes 2 on to the end.
  EXPECT_BODY("{ if (a) b = 1; else b = 2; }", (std::vector<Statement>{{OP_IFNOT, g("a"), Jump(3), 0},
                                                                        {OP_STORE_F, Nth(0), g("b"), 0},
                                                                        {OP_GOTO, Jump(2), 0, 0},
                                                                        {OP_STORE_F, Nth(1), g("b"), 0}}));
  // Without an else there is no GOTO to pass, so the distance is one less.
  EXPECT_BODY("{ if (a) b = 1; x = 2; }", (std::vector<Statement>{{OP_IFNOT, g("a"), Jump(2), 0},
                                                                   {OP_STORE_F, Nth(0), g("b"), 0},
                                                                   {OP_STORE_F, Nth(1), g("x"), 0}}));
  // Nth(0) is the literal 10, Nth(1) the result of the comparison and Nth(2) the literal 1. The
  // GOTO at 3 returns to statement 0, because the condition has to be worked out again each time.
  // The sum goes straight into i without a separate store.
  EXPECT_BODY("{ while (i < 10) i = i + 1; }", (std::vector<Statement>{{OP_LT, g("i"), Nth(0), Nth(1)},
                                                                        {OP_IFNOT, Nth(1), Jump(3), 0},
                                                                        {OP_ADD_F, g("i"), Nth(2), g("i")},
                                                                        {OP_GOTO, Jump(-3), 0, 0}}));
  // The test stands at the end and jumps back while x is not zero, so the body runs at least once
  // and needs no GOTO.
  EXPECT_BODY("{ do { x = x + 1; g(); } while (x); }", (std::vector<Statement>{{OP_ADD_F, g("x"), Nth(0), g("x")},
                                                                                {OP_CALL0, g("g"), 0, 0},
                                                                                {OP_IF, g("x"), Jump(-2), 0}}));
  // The inner IFNOT lands on the GOTO at 3, which then passes the else part. That GOTO is needed
  // although the inner IF returns, since b may be zero. Empty statements produce nothing.
  EXPECT_BODY("{ if (a) { if (b) return x; } else return; ; ; return a + b; }",
              (std::vector<Statement>{{OP_IFNOT, g("a"), Jump(4), 0},
                                      {OP_IFNOT, g("b"), Jump(2), 0},
                                      {OP_RETURN, g("x"), 0, 0},
                                      {OP_GOTO, Jump(2), 0, 0},
                                      {OP_RETURN, 0, 0, 0},
                                      {OP_ADD_F, g("a"), g("b"), Nth(0)},
                                      {OP_RETURN, Nth(0), 0, 0}}));
}

TEST_F(StatementTest, AFunctionValueFollowedByParenthesesIsCalled) {
  // The function is first loaded from the entity into a temporary, and the call goes through that
  // temporary.
  EXPECT_BODY("{ self.think(); }", (std::vector<Statement>{{OP_LOAD_FNC, g("self"), g("think"), Nth(0)},
                                                            {OP_CALL0, Nth(0), 0, 0}}));
  patches_.clear();
  const ProgsFile out = Compiled(QuakeLikeBase().Build(), {"void(void() f, float n) t = { f(); };"});
  const Function& t = out.functions.back();
  // f is the first parameter, so its value lies at parameter_start and can be called from there
  // without a load.
  EXPECT_EQ(out.statements[static_cast<std::size_t>(t.first_statement)],
            (Statement{OP_CALL0, static_cast<std::uint16_t>(t.parameter_start), 0, 0}));
}

TEST_F(StatementTest, AFunctionRecordsItsParametersAndLocals) {
  patches_.clear();
  const ProgsFile out = Compiled(QuakeLikeBase().Build(),
                                 {"float x;\r\nvoid(vector v, float f, entity e) t = {\r\n"
                                  "  local float l1, l2; local vector lv;\r\n"
                                  "  { local float inner; inner = f; };\r\n"
                                  "  if (f) { local float ignored; }\r\n"
                                  "  x = v * lv;\r\n};"});
  const Function& t = out.functions.back();
  EXPECT_EQ(out.NameAt(static_cast<std::uint32_t>(t.name)), "t");
  EXPECT_EQ(out.NameAt(static_cast<std::uint32_t>(t.file)), "p1.qc");
  EXPECT_EQ(t.parameter_count, 3);
  // Sizes in words, a vector taking 3. The format has room for eight parameters; unused places
  // stay 0.
  EXPECT_EQ(t.parameter_sizes, (std::array<std::uint8_t, 8>{3, 1, 1, 0, 0, 0, 0, 0}));
  // The parameters come directly after the global that holds the function itself.
  EXPECT_EQ(t.parameter_start, G(out, "t") + 1);
  // Every global from the first parameter to the end of the body: parameters 5 words, LOCALs
  // 1 + 1 + 3, the nested block's 1 and the one in the body of IF.
  EXPECT_EQ(t.locals, 12);
  EXPECT_EQ(t.parameter_start + t.locals, static_cast<std::int32_t>(out.globals.size()));
  // That global holds the function's number, which is the last index because t was compiled last.
  EXPECT_EQ(out.globals[G(out, "t")], out.functions.size() - 1);
  // Parameters get no definitions; locals do.
  EXPECT_FALSE(out.FindDef("v"));
  // A local vector also gets a definition for each component.
  EXPECT_TRUE(out.FindDef("lv_z"));
}

TEST_F(StatementTest, ALocalsCountCoversEveryGlobalTheBodyMade) {
  // Temporaries, literals and LOCALs after the first statement: a recursive call must find them
  // as its caller left them.
  const std::vector<std::string> functions = {
      "float(float n) fib = { if (n < 2) return n; return fib(n - 1) + fib(n - 2); };",
      "float(float n) t = { x = n * 2; local float later; later = x + 1; return later; };",
      "$frame f0 f1\r\nvoid() t = [$f1, t] { x = x + 1; };",
      "void() t = { };",
  };
  for (const std::string& text : functions) {
    SCOPED_TRACE(text);
    patches_.clear();
    const ProgsFile out = Compiled(QuakeLikeBase().Build(), {"float x;\r\n" + text});
    const Function& f = out.functions.back();
    // The function is the last one compiled, so its range has to reach the very end of the
    // globals. A smaller count would leave some of them unsaved in a recursive call.
    EXPECT_EQ(f.parameter_start + f.locals, static_cast<std::int32_t>(out.globals.size()));
  }
}

TEST_F(StatementTest, AJumpFartherThanAStatementCanCarryIsACompileError) {
  // Bodies of n statements (each "x = 1;" is one); a jump carries -32,768 to 32,767.
  const auto body = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "x=1;";
    return text;
  };
  struct Case {
    std::string text;
    bool fits;
  };
  // An IFNOT over n statements jumps n + 1; with an else or in a while loop it also passes the
  // GOTO and jumps n + 2. So 32,766, 32,765 and 32,765 are the largest bodies. A do loop jumps
  // back exactly n and may have 32,768, as a signed 16-bit number reaches one further below zero
  // than above.
  const std::vector<Case> cases = {
      {"if (x) {" + body(32766) + "}", true},          // IFNOT 32,767
      {"if (x) {" + body(32767) + "}", false},         // IFNOT 32,768
      {"if (x) {" + body(32765) + "} else x = 2;", true},
      {"if (x) {" + body(32766) + "} else x = 2;", false},
      {"if (x) x = 2; else {" + body(32767) + "}", false},  // the GOTO over the else-statement
      {"while (x) {" + body(32765) + "}", true},        // IFNOT 32,767, GOTO -32,766
      {"while (x) {" + body(32766) + "}", false},
      {"do {" + body(32768) + "} while (x);", true},    // IF -32,768
      {"do {" + body(32769) + "} while (x);", false},
  };
  for (const Case& c : cases) {
    // The texts run to more than 130,000 characters, so the trace shows just the beginning and the
    // length.
    SCOPED_TRACE(c.text.substr(0, 20) + " " + std::to_string(c.text.size()));
    patches_.clear();
    const std::string patch = "float x;\r\nvoid() t = { " + c.text + " };";
    if (c.fits) {
      const ProgsFile out = Compiled(QuakeLikeBase().Build(), {patch});
      for (const Statement& statement : LastBody(out)) {
        if (statement.op == OP_IFNOT || statement.op == OP_IF) {
          // A distance of 0 would mean a jump to itself, and would show that the distance was not
          // filled in once the body's length was known.
          EXPECT_NE(statement.b, 0);
        }
      }
    } else {
      EXPECT_EQ(Failure(QuakeLikeBase().Build(), {patch}), Error(4105));
    }
  }
}

TEST_F(StatementTest, AReplacedFunctionIsNamedAfterItselfWhateverItsBodyBeginsWith) {
  patches_.clear();
  const ProgsFile base = ReadProgs(QuakeLikeBase().Build());
  const std::uint32_t old_number = base.globals[base.FindDef("PlayerPreThink")->offset];
  // The body has no braces and begins with another name. By the time the old function is renamed,
  // counter may already have been read, so the new name has to come from the function defined and
  // not from the latest token.
  const ProgsFile out = Compiled(QuakeLikeBase().Build(), {"float counter; void() PlayerPreThink = counter = 1;"});
  EXPECT_EQ(out.NameAt(static_cast<std::uint32_t>(out.functions[old_number].name)), "inherited_PlayerPreThink");
  EXPECT_TRUE(out.FindDef("inherited_PlayerPreThink"));
  EXPECT_FALSE(out.FindDef("inherited_counter"));
}

TEST_F(StatementTest, ALocalNameEndsWithItsBlockAndAFunctionSeesNoOtherFunctionsLocals) {
  // Just x is declared ahead of these. 4102 covers names with no meaning at that place: a local
  // whose block or function has ended, inherited() where nothing was replaced, or t as next think
  // function although it takes a parameter. 4097 is a wrong token, such as a missing semicolon or
  // bracket. 4111 is a name of the wrong type, and 4113 an unknown frame name.
  const std::vector<std::pair<std::string, int>> cases = {
      {"void() t = { { local float b; b = 1; }; b = 2; };", 4102},
      {"void() s = { local float c; }; void() t = { c = 1; };", 4102},
      {"void() t = { local void() f = { }; };", 4097},
      {"void() t = { x = 1 }", 4097},
      {"void() t = { while x) x = 1; };", 4097},
      {"void() t = { do x = 1; while (x); };", 4097},
      {"float notfn; void() t = [1, notfn] { };", 4111},
      {"float x; float() x = { };", 4111},
      {"void() t = [$nothing, t] { };", 4113},
      {"void() t = { inherited(); };", 4102},
      {"void(float f) t = [1, t] { };", 4102},
      {"void() t = { ", 4102},
  };
  for (const auto& [text, number] : cases) {
    SCOPED_TRACE(text);
    patches_.clear();
    EXPECT_EQ(Failure(QuakeLikeBase().Build(), {std::string("float x;\r\n") + text}), Error(number));
  }
}

TEST_F(StatementTest, TheFrameHeaderSetsTheFrameAndDeclaresTheNextThinkFunction) {
  patches_.clear();
  // $frame numbers its names from 0, so $f1 is 1. The two functions name each other, which works
  // because a header may name a function that is not defined yet.
  const ProgsFile out = Compiled(QuakeLikeBase().Build(), {"$frame f0 f1\r\n"
                                                           "void() a1 = [$f1, a2] { };\r\n"
                                                           "void() a2 = [ 7, a1 ] { };"});
  const std::uint16_t a2 = G(out, "a2");
  ASSERT_GE(out.functions.size(), 2u);
  // Functions are numbered as their bodies come. a2 is declared first, inside the header of a1,
  // yet its function is the later one.
  const Function& f1 = out.functions[out.functions.size() - 2];
  const Function& f2 = out.functions.back();
  const Statement state1 = out.statements[static_cast<std::size_t>(f1.first_statement)];
  EXPECT_EQ(state1.op, OP_STATE);
  // The operand is the offset of a global that holds the frame number, not the number itself; the
  // next think function is given by its offset too.
  EXPECT_EQ(out.GlobalFloat(state1.a), 1);
  EXPECT_EQ(state1.b, a2);
  // The body is empty, so the all-zero statement that ends a function follows directly.
  EXPECT_EQ(out.statements[static_cast<std::size_t>(f1.first_statement) + 1], Statement{});
  const Statement state2 = out.statements[static_cast<std::size_t>(f2.first_statement)];
  EXPECT_EQ(out.GlobalFloat(state2.a), 7);
  EXPECT_EQ(state2.b, G(out, "a1"));
  // a2 was declared by a1's header and filled when its own definition came.
  EXPECT_EQ(out.globals[a2], out.functions.size() - 1);
}

TEST_F(StatementTest, AReplacedFunctionStaysCallableAsInherited) {
  const ProgsFile base = ReadProgs(QuakeLikeBase().Build());
  const Def old_def = *base.FindDef("PlayerPreThink");
  const std::uint32_t old_number = base.globals[old_def.offset];
  patches_.clear();
  // The second patch spells the name in small letters and still replaces the same function;
  // INHERITED shows the same for the keyword.
  const ProgsFile out = Compiled(QuakeLikeBase().Build(), {"void() PlayerPreThink = { inherited(); };",
                                                           "void() playerprethink = { INHERITED(); };"});
  // Two replacements: the first patch's function is now the inherited one of the second.
  ASSERT_EQ(out.functions.size(), base.functions.size() + 2);
  // New functions are appended, so the first replacement gets the number after the last one of the
  // base.
  const std::uint32_t first = static_cast<std::uint32_t>(base.functions.size());
  const std::uint32_t second = first + 1;
  // The global keeps its offset and just its value changes. Code of the base that calls through it
  // therefore reaches the newest function without being altered.
  EXPECT_EQ(out.globals[old_def.offset], second);
  EXPECT_EQ(out.NameAt(static_cast<std::uint32_t>(out.functions[old_number].name)), "inherited_PlayerPreThink");
  // The first replacement is renamed when the second arrives, in the spelling of the second patch.
  // The second keeps the name string of the base's definition.
  EXPECT_EQ(out.NameAt(static_cast<std::uint32_t>(out.functions[first].name)), "inherited_playerprethink");
  EXPECT_EQ(static_cast<std::uint32_t>(out.functions[second].name), old_def.name);
  // Each body calls through a new global holding the function it replaced.
  for (const auto& [number, replaced] : {std::pair{first, old_number}, std::pair{second, first}}) {
    const Function& f = out.functions[number];
    const Statement call = out.statements[static_cast<std::size_t>(f.first_statement)];
    EXPECT_EQ(call.op, OP_CALL0);
    // The two calls lead down the chain: second to first, first to the function of the base. If
    // both used one shared global, the first would end up calling itself.
    EXPECT_EQ(out.globals[call.a], replaced);
  }
  const std::optional<Def> inherited = out.FindDef("inherited_PlayerPreThink");
  ASSERT_TRUE(inherited);
  // 6 is the type number of a function.
  EXPECT_EQ(inherited->type, 6);
  EXPECT_EQ(out.globals[inherited->offset], old_number);

  // A function with only a prototype replaces nothing.
  patches_.clear();
  const ProgsFile fresh = Compiled(QuakeLikeBase().Build(), {"void() proto; void() proto = { };"});
  // The prototype had no body to keep, so no inherited name is made and just one function is
  // added.
  EXPECT_FALSE(fresh.FindDef("inherited_proto"));
  EXPECT_EQ(fresh.functions.size(), base.functions.size() + 1);
}

}  // namespace
}  // namespace bldosrt::test
