// Expressions: the statements they compile to, with the last operation written straight into
// its destination.

#include <gtest/gtest.h>

#include "compile_fixture.h"
#include "compiler/qc_codes.h"

namespace bldosrt::test {
namespace {

using namespace opcode;

// The globals that the declarations of every case make: x a b y (floats), v w (vectors),
// e1 e2 (entities), then the prototypes g h f.
constexpr const char* kDeclarations =
    "float x, a, b, y; vector v, w; entity e1, e2; void() g; void() h; void(float p, float q) f;\r\n"
    "$frame stand1 walk1 stand2\r\n";

// Compiles one body at a time and compares its statements, each an operation with the operands a,
// b and c. Nth(n) stands for the n-th word behind the declarations, where literals and temporaries
// of the body are placed in turn. Every expected body is compiled afresh, so Nth counts from 0
// again, and out_ holds the program compiled last.
class ExpressionTest : public BodyTest {
 protected:
  ExpressionTest() : BodyTest(kDeclarations) {}
  // The body in braces: the test's texts are its statements.
  std::vector<Statement> Body(const std::string& statements) { return BodyTest::Body("{ " + statements + " }"); }
  // The BodyTest:: prefix is needed here and in Body: without it the name would find this same
  // method and recurse without end. The result is the error text.
  std::string Fails(const std::string& statements) { return BodyTest::Fails("{ " + statements + " }"); }
};

TEST_F(ExpressionTest, AnAssignedOperationWritesStraightIntoItsVariable) {
  EXPECT_BODY("x = a + b;", (std::vector<Statement>{{OP_ADD_F, g("a"), g("b"), g("x")}}));
  // A plain copy has no operation whose result could be redirected, so it needs a store. Stores
  // have the source in a and the destination in b, while arithmetic writes to c.
  EXPECT_BODY("x = y;", (std::vector<Statement>{{OP_STORE_F, g("y"), g("x"), 0}}));
  EXPECT_BODY("y = 1;", (std::vector<Statement>{{OP_STORE_F, Nth(0), g("y"), 0}}));
  EXPECT_EQ(out_.GlobalFloat(Nth(0)), 1);
  // A literal is a global with a definition of its own under this name, and its offset is the word
  // that the store above reads.
  EXPECT_EQ(out_.NameAt(out_.defs.back().name), "IMMEDIATE");
  EXPECT_EQ(out_.defs.back().offset, Nth(0));
  // A chain of assignments: the inner result is the outer right side.
  EXPECT_BODY("x = y = a * b;",
            (std::vector<Statement>{{OP_MUL_F, g("a"), g("b"), g("y")}, {OP_STORE_F, g("y"), g("x"), 0}}));
  // Literals are never shared.
  EXPECT_BODY("x = 2; y = 2;",
            (std::vector<Statement>{{OP_STORE_F, Nth(0), g("x"), 0}, {OP_STORE_F, Nth(1), g("y"), 0}}));
}

TEST_F(ExpressionTest, AFieldIsAssignedThroughItsAddress) {
  // The address comes first, into Nth(0), and the value after it, into Nth(1). Arithmetic writes
  // only to globals and not into an entity, so the sum needs a temporary, which OP_STOREP_F then
  // copies through the address.
  EXPECT_BODY("self.health = a + b;",
            (std::vector<Statement>{{OP_ADDRESS, g("self"), g("health"), Nth(0)},
                                    {OP_ADD_F, g("a"), g("b"), Nth(1)},
                                    {OP_STOREP_F, Nth(1), Nth(0), 0}}));
  EXPECT_BODY("x = self.health;", (std::vector<Statement>{{OP_LOAD_F, g("self"), g("health"), g("x")}}));
  // The enemy has to be loaded into a temporary before its origin can be read; only the last load
  // writes to v.
  EXPECT_BODY("v = self.enemy.origin;",
            (std::vector<Statement>{{OP_LOAD_ENT, g("self"), g("enemy"), Nth(0)}, {OP_LOAD_V, Nth(0), g("origin"), g("v")}}));
  // A plain variable on the right is stored without a temporary. The form of the store follows the
  // type, here a function.
  EXPECT_BODY("self.think = g;", (std::vector<Statement>{{OP_ADDRESS, g("self"), g("think"), Nth(0)},
                                                              {OP_STOREP_FNC, g("g"), Nth(0), 0}}));
}

TEST_F(ExpressionTest, ACallResultIsSavedBeforeTheNextCall) {
  // A call leaves its result in global 1 and takes its parameters from 4, 7 and 10, three words
  // apart so that each can hold a vector. The result of g is therefore moved to Nth(0) before h
  // overwrites it, while that of h can wait in 1 until it is copied to 7. Parameter slots are
  // filled after the inner calls, which would use the same slots. Plain arguments are copied with
  // OP_STORE_V whatever their type.
  EXPECT_BODY("f(g(), h());", (std::vector<Statement>{{OP_CALL0, g("g"), 0, 0},
                                                           {OP_STORE_F, 1, Nth(0), 0},
                                                           {OP_CALL0, g("h"), 0, 0},
                                                           {OP_STORE_V, Nth(0), 4, 0},
                                                           {OP_STORE_V, 1, 7, 0},
                                                           {OP_CALL2, g("f"), 0, 0}}));
  // A pending operation on a call result keeps its operand safe as well; an argument that is an
  // operation is computed straight into its parameter slot.
  EXPECT_BODY("f(a + g(), h());", (std::vector<Statement>{{OP_CALL0, g("g"), 0, 0},
                                                               {OP_STORE_F, 1, Nth(0), 0},
                                                               {OP_CALL0, g("h"), 0, 0},
                                                               {OP_ADD_F, g("a"), Nth(0), 4},
                                                               {OP_STORE_V, 1, 7, 0},
                                                               {OP_CALL2, g("f"), 0, 0}}));
  EXPECT_BODY("find(world, classname, \"x\");", (std::vector<Statement>{{OP_STORE_V, g("world"), 4, 0},
                                                                             {OP_STORE_V, g("classname"), 7, 0},
                                                                             {OP_STORE_V, Nth(0), 10, 0},
                                                                             {OP_CALL3, g("find"), 0, 0}}));
  // The word of a string literal is the offset of its text in the string table.
  EXPECT_EQ(out_.NameAt(out_.globals[Nth(0)]), "x");
}

TEST_F(ExpressionTest, MinusSignsLiteralsAndOperatorsByType) {
  // Spacing decides: in "x -1" the minus belongs to the literal, which gives an addition of -1,
  // while "x - 1" below is a subtraction of 1. The value is the same, but the statements differ.
  EXPECT_BODY("a = x -1;", (std::vector<Statement>{{OP_ADD_F, g("x"), Nth(0), g("a")}}));
  EXPECT_EQ(out_.GlobalFloat(Nth(0)), -1);
  EXPECT_BODY("a = x + -1;", (std::vector<Statement>{{OP_ADD_F, g("x"), Nth(0), g("a")}}));
  EXPECT_EQ(out_.GlobalFloat(Nth(0)), -1);
  EXPECT_BODY("a = x - 1;", (std::vector<Statement>{{OP_SUB_F, g("x"), Nth(0), g("a")}}));
  EXPECT_EQ(out_.GlobalFloat(Nth(0)), 1);
  EXPECT_BODY("a = x - y;", (std::vector<Statement>{{OP_SUB_F, g("x"), g("y"), g("a")}}));
  // Multiplying two vectors gives their dot product, so the destination is a float.
  EXPECT_BODY("x = v * w;", (std::vector<Statement>{{OP_MUL_V, g("v"), g("w"), g("x")}}));
  // The operands keep their order, so a float times a vector takes OP_MUL_FV and a vector times a
  // float, as in the next case, OP_MUL_VF.
  EXPECT_BODY("v = 2 * v;", (std::vector<Statement>{{OP_MUL_FV, Nth(0), g("v"), g("v")}}));
  // Nth(0) is the literal 2 and Nth(1) the scaled vector; the subtraction comes last and so writes
  // to v.
  EXPECT_BODY("v = v * 2 - w;",
            (std::vector<Statement>{{OP_MUL_VF, g("v"), Nth(0), Nth(1)}, {OP_SUB_V, Nth(1), g("w"), g("v")}}));
  EXPECT_BODY("x = e1 == e2;", (std::vector<Statement>{{OP_EQ_E, g("e1"), g("e2"), g("x")}}));
  // "!" of a vector tests all three components.
  EXPECT_BODY("x = !v;", (std::vector<Statement>{{OP_NOT_V, g("v"), 0, g("x")}}));
  // "<" and "!" bind tighter than "&&". Both sides are computed before OP_AND with no jump between
  // them, so the right side is evaluated even when the left is false.
  EXPECT_BODY("x = a < b && !e1;", (std::vector<Statement>{{OP_LT, g("a"), g("b"), Nth(0)},
                                                                {OP_NOT_ENT, g("e1"), 0, Nth(1)},
                                                                {OP_AND, Nth(0), Nth(1), g("x")}}));
  // The parentheses make the product the last operation, so the sum goes to a temporary.
  EXPECT_BODY("x = (a + b) * y;",
            (std::vector<Statement>{{OP_ADD_F, g("a"), g("b"), Nth(0)}, {OP_MUL_F, Nth(0), g("y"), g("x")}}));
  // A vector temporary takes three words: the next global comes after them.
  EXPECT_BODY("v = v + w; v = v + w + v;",
            (std::vector<Statement>{{OP_ADD_V, g("v"), g("w"), g("v")},
                                    {OP_ADD_V, g("v"), g("w"), Nth(0)},
                                    {OP_ADD_V, Nth(0), g("v"), g("v")}}));
  // Frames count from 0 in the order of the $frame line: stand1 is 0, walk1 is 1 and stand2 is 2.
  EXPECT_BODY("x = $stand2;", (std::vector<Statement>{{OP_STORE_F, Nth(0), g("x"), 0}}));
  EXPECT_EQ(out_.GlobalFloat(Nth(0)), 2);
  // A lone variable in parentheses can still be assigned, unlike an operation such as x + 1, which
  // gives 4104 below.
  EXPECT_BODY("(x) = 1;", (std::vector<Statement>{{OP_STORE_F, Nth(0), g("x"), 0}}));
}

TEST_F(ExpressionTest, ErrorsOfOperandsAndTypes) {
  // 4101 means that an operator has no form for its operand types, 4102 that something cannot
  // stand as an operand, 4103 that a dot follows a value that is no entity, and 4104 that the left
  // side cannot be assigned, a function included. A minus set apart from a name, as in "- y", is
  // not a sign. The local health hides the field of that name, so self.health fails with 4097 just
  // as self.x does. The last call has nine arguments.
  const std::vector<std::pair<std::string, int>> cases = {
      {"v = v / 2;", 4101},      {"x = \"a\" == 1;", 4101}, {"x = \"a\" < \"b\";", 4101},
      {"x = v + 1;", 4101},      {"x = !!x;", 4102},        {"x = nothing;", 4102},
      {"x = - y;", 4102},        {"x = health;", 4102},     {"x = x.health;", 4103},
      {"x = g().health;", 4103}, {"x = self.x;", 4097},     {"local float health; x = self.health;", 4097},
      {"a && b = 1;", 4104},     {"x + 1 = 2;", 4104},      {"g = h;", 4104},
      {"f(1, 2, 3, 4, 5, 6, 7, 8, 9);", 4097},
  };
  for (const auto& [body, number] : cases) {
    SCOPED_TRACE(body);
    EXPECT_EQ(Fails(body), Error(number));
  }
}

TEST_F(ExpressionTest, AFieldWithANameLongerThan64CharactersHasItsOwnType) {
  const std::string name = "vec" + std::string(67, 'q');
  patches_.clear();
  const ProgsFile out = Compiled(QuakeLikeBase().Build(), {"." "vector " + name + "; vector v;\r\n"
                                                           "void() t = { self." + name + " = v; v = self." + name + "; };"});
  const std::uint16_t field = G(out, name);
  // The address temporary is the first word that the body allocates, right behind the global of t.
  const std::uint16_t address = static_cast<std::uint16_t>(G(out, "t") + 1);
  // OP_STOREP_V and OP_LOAD_V show that the field is still known as a vector; the float forms
  // would move one word of the three.
  EXPECT_EQ(LastBody(out), (std::vector<Statement>{{OP_ADDRESS, G(out, "self"), field, address},
                                                   {OP_STOREP_V, G(out, "v"), address, 0},
                                                   {OP_LOAD_V, G(out, "self"), field, G(out, "v")}}));
}

// Quake's built-ins whose results have a type, beside the test base's find (an entity).
Bytes BaseWithTypedBuiltins() {
  // Each entry gives the name, the sizes of the parameters in words and the number of the
  // built-in: normalize takes one vector of 3 words, ftos one word and spawn nothing.
  ProgsBuilder base = QuakeLikeBase();
  base.Function("normalize", {3}, 9);
  base.Function("ftos", {1}, 26);
  base.Function("spawn", {}, 14);
  return base.Build();
}

// Covers calls whose result type is known, either for a built-in of the base or from a patch's
// prototype: Dir returns a vector and Make an entity.
class CallResultTest : public BodyTest {
 protected:
  CallResultTest()
      : BodyTest("float x; vector v, d; entity e; vector(vector a) Dir; entity() Make;\r\n") {
    // The base is exchanged in the constructor, before a test compiles its first body, so that the
    // patches find the added built-ins by name.
    base_ = BaseWithTypedBuiltins();
  }
  // Only Body adds the braces in this class. Fails is BodyTest's own here, so a text given to it
  // must bring its braces.
  std::vector<Statement> Body(const std::string& statements) { return BodyTest::Body("{ " + statements + " }"); }
};

TEST_F(CallResultTest, ACallsValueHasTheTypeOfWhatTheFunctionReturns) {
  // normalize (#9) returns a vector: scaled as one, into all three words.
  EXPECT_BODY("d = normalize(v) * 10;", (std::vector<Statement>{{OP_STORE_V, g("v"), 4, 0},
                                                                 {OP_CALL1, g("normalize"), 0, 0},
                                                                 {OP_MUL_VF, 1, Nth(0), g("d")}}));
  // The address is taken after the call and before the multiplication. Nth(0) is the literal 600,
  // Nth(1) the address and Nth(2) to Nth(4) the product, so the globals end at Nth(5).
  EXPECT_BODY("self.origin = normalize(v) * 600;", (std::vector<Statement>{{OP_STORE_V, g("v"), 4, 0},
                                                                            {OP_CALL1, g("normalize"), 0, 0},
                                                                            {OP_ADDRESS, g("self"), g("origin"), Nth(1)},
                                                                            {OP_MUL_VF, 1, Nth(0), Nth(2)},
                                                                            {OP_STOREP_V, Nth(2), Nth(1), 0}}));
  EXPECT_EQ(out_.globals.size(), Nth(5)) << "a vector temporary of three words";
  // ftos (#26) returns a string: compared as one.
  EXPECT_BODY("if (ftos(x) == \"5\") x = 1;", (std::vector<Statement>{{OP_STORE_V, g("x"), 4, 0},
                                                                        {OP_CALL1, g("ftos"), 0, 0},
                                                                        {OP_EQ_S, 1, Nth(0), Nth(1)},
                                                                        {OP_IFNOT, Nth(1), 2, 0},
                                                                        {OP_STORE_F, Nth(2), g("x"), 0}}));
  // "!" by the result's type, for a built-in and for a function that a patch declared.
  EXPECT_BODY("x = !normalize(v);", (std::vector<Statement>{{OP_STORE_V, g("v"), 4, 0},
                                                             {OP_CALL1, g("normalize"), 0, 0},
                                                             {OP_NOT_V, 1, 0, g("x")}}));
  // Make has only a prototype and no body, yet its declared return type is enough to choose
  // OP_NOT_ENT.
  EXPECT_BODY("x = !Make();", (std::vector<Statement>{{OP_CALL0, g("Make"), 0, 0}, {OP_NOT_ENT, 1, 0, g("x")}}));
  // A vector result saved from the next call keeps all three words.
  EXPECT_BODY("d = Dir(v) + Dir(d);", (std::vector<Statement>{{OP_STORE_V, g("v"), 4, 0},
                                                               {OP_CALL1, g("Dir"), 0, 0},
                                                               {OP_STORE_V, 1, Nth(0), 0},
                                                               {OP_STORE_V, g("d"), 4, 0},
                                                               {OP_CALL1, g("Dir"), 0, 0},
                                                               {OP_ADD_V, Nth(0), 1, g("d")}}));
  // Only the first result was saved, in Nth(0) to Nth(2). The second is read straight from global
  // 1, since no further call follows it.
  EXPECT_EQ(out_.globals.size(), Nth(3));
  // An entity result can be followed by a field.
  EXPECT_BODY("x = Make().health;", (std::vector<Statement>{{OP_CALL0, g("Make"), 0, 0},
                                                             {OP_LOAD_F, 1, g("health"), g("x")}}));
  // A function of the base program written in QuakeC records no type: its result stays untyped.
  EXPECT_BODY("x = T_Damage(e, e, e, 1) * 2;", (std::vector<Statement>{{OP_STORE_V, g("e"), 4, 0},
                                                                        {OP_STORE_V, g("e"), 7, 0},
                                                                        {OP_STORE_V, g("e"), 10, 0},
                                                                        {OP_STORE_V, Nth(0), 13, 0},
                                                                        {OP_CALL0 + 4, g("T_Damage"), 0, 0},
                                                                        {OP_MUL_F, 1, Nth(1), g("x")}}));
}

// When the operand types fit no operator and one of them came from a call, that type is dropped
// and the float form is used. A type written in the source stays: in the last case the literal "s"
// is a string whatever becomes of the ftos result, so 4101 remains. In the case before it the
// vector sum fills Nth(0) to Nth(2), which is why the literal 1 is Nth(3).
TEST_F(CallResultTest, AKnownResultTypeThatAnOperatorWouldRefuseGivesWayAsBefore) {
  // Compiled as when call results had no type: an entity compared with 0, a string in a sum.
  EXPECT_BODY("x = find(world, classname, \"x\") == 0;",
              (std::vector<Statement>{{OP_STORE_V, g("world"), 4, 0},
                                      {OP_STORE_V, g("classname"), 7, 0},
                                      {OP_STORE_V, Nth(0), 10, 0},
                                      {OP_CALL3, g("find"), 0, 0},
                                      {OP_EQ_F, 1, Nth(1), g("x")}}));
  // OP_ADD_F works on the raw word in global 1, which is a string offset, and not on the number
  // that the text spells.
  EXPECT_BODY("x = 1 + ftos(x);", (std::vector<Statement>{{OP_STORE_V, g("x"), 4, 0},
                                                           {OP_CALL1, g("ftos"), 0, 0},
                                                           {OP_ADD_F, Nth(0), 1, g("x")}}));
  // Two string literals compared with "<" are refused with 4101; here the string comes from a
  // call, so OP_LT takes it.
  EXPECT_BODY("x = ftos(x) < 2;", (std::vector<Statement>{{OP_STORE_V, g("x"), 4, 0},
                                                           {OP_CALL1, g("ftos"), 0, 0},
                                                           {OP_LT, 1, Nth(0), g("x")}}));
  EXPECT_BODY("x = spawn() * 2;", (std::vector<Statement>{{OP_CALL0, g("spawn"), 0, 0},
                                                           {OP_MUL_F, 1, Nth(0), g("x")}}));
  // A sum whose type came from a call gives way too.
  EXPECT_BODY("x = (normalize(v) + d) + 1;",
              (std::vector<Statement>{{OP_STORE_V, g("v"), 4, 0},
                                      {OP_CALL1, g("normalize"), 0, 0},
                                      {OP_ADD_V, 1, g("d"), Nth(0)},
                                      {OP_ADD_F, Nth(0), Nth(3), g("x")}}));
  // What was refused then is refused still.
  EXPECT_EQ(Fails("{ x = ftos(x) * \"s\"; }"), Error(4101));
}

TEST_F(CallResultTest, InheritedReturnsWhatTheReplacedFunctionReturns) {
  patches_.clear();
  // The second patch replaces the Dir of the first, so inherited means that first version, whose
  // return type comes from a patch.
  const ProgsFile out = Compiled(base_, {"vector(vector a) Dir = { return a; };",
                                         "vector(vector a) Dir = { return inherited(a) * 2; };"});
  const std::vector<Statement> body = LastBody(out);
  ASSERT_EQ(body.size(), 4u);
  EXPECT_EQ(body[1].op, OP_CALL1);
  EXPECT_EQ(body[2].op, OP_MUL_VF);
  // Operand 1 is the place where a call leaves its result, so the vector is scaled there without
  // being copied first.
  EXPECT_EQ(body[2].a, 1);
}

TEST_F(ExpressionTest, NestingBeyondTheCompilersDepthIsRefused) {
  // Moderate nesting compiles, and the parentheses themselves add no statements.
  EXPECT_BODY("x = ((((((((((a))))))))));", (std::vector<Statement>{{OP_STORE_F, g("a"), g("x"), 0}}));
  // Five thousand levels have to end in an error message and not in a crash of the compiler.
  const std::string deep = "x = " + std::string(5000, '(') + "a" + std::string(5000, ')') + ";";
  EXPECT_EQ(Fails(deep), "QuakeC patch nested too deeply");
}

}  // namespace
}  // namespace bldosrt::test
