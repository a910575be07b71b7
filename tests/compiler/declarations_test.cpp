// Declarations: globals with their initial values, prototypes, fields, and "$frame" lists.

#include <gtest/gtest.h>

#include <bit>

#include "compile_fixture.h"
#include "compiler/qc_codes.h"

namespace bldosrt::test {
namespace {

using namespace opcode;

// Compiles short declaration patches onto a Quake-like base program and compares the result with
// that base. Declare reads the untouched base into base_ and returns the compiled program, so
// tests can state what they expect as differences: sizes grow by a known count, and new entries
// start where the base's end. Only Declare fills base_, so a test must call it before reading
// base_. Refused patches go through Failure, whose result is the error text, and patches_ is
// emptied before each further compile in the same test.
class DeclarationTest : public CompileTest {
 protected:
  ProgsFile Declare(const std::vector<std::string>& texts) {
    base_ = ReadProgs(QuakeLikeBase().Build());
    return Compiled(QuakeLikeBase().Build(), texts);
  }
  ProgsFile base_;
};

TEST_F(DeclarationTest, NamesGetConsecutiveGlobalsAndAVectorItsThreeComponents) {
  // Eight names take only seven words: v and v_x both start at first + 3, v_y and v_z name the
  // next two words, and so s lands at first + 6.
  const ProgsFile out = Declare({"float a, b, c; vector v; string s;"});
  const auto first = static_cast<std::uint16_t>(base_.globals.size());
  struct Expected {
    const char* name;
    int type, offset;
  };
  const std::vector<Expected> expected = {{"a", 2, first},         {"b", 2, first + 1},     {"c", 2, first + 2},
                                          {"v", 3, first + 3},    {"v_x", 2, first + 3},   {"v_y", 2, first + 4},
                                          {"v_z", 2, first + 5},  {"s", 1, first + 6}};
  // Fatal on a mismatch, because the loop below indexes out.defs beyond the base's entries by the
  // same count.
  ASSERT_EQ(out.defs.size(), base_.defs.size() + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Def& def = out.defs[base_.defs.size() + i];
    EXPECT_EQ(out.NameAt(def.name), expected[i].name);
    EXPECT_EQ(def.type, expected[i].type) << expected[i].name;
    EXPECT_EQ(def.offset, expected[i].offset) << expected[i].name;
  }
  EXPECT_EQ(out.globals.size(), base_.globals.size() + 7);
  EXPECT_TRUE(std::all_of(out.globals.begin() + first, out.globals.end(), [](std::uint32_t g) { return g == 0; }));
  EXPECT_EQ(out.statements.size(), base_.statements.size());
}

TEST_F(DeclarationTest, InitialValuesAreTheGlobalsOwnAlsoForQuakesNames) {
  const ProgsFile out = Declare({"float time = -2.5; string mapname = \"e1m1\"; vector spot = '1 2 3'; float n = 7;"});
  // Quake's own globals get the new value in place; nothing is allocated for them.
  EXPECT_EQ(out.GlobalFloat(G(base_, "time")), -2.5f);
  // A string global holds an offset into the string table, so the word has to go through NameAt to
  // become text.
  EXPECT_EQ(out.NameAt(out.globals[G(base_, "mapname")]), "e1m1");
  // spot takes three words and n one; time and mapname already have their words in the base.
  EXPECT_EQ(out.globals.size(), base_.globals.size() + 4);
  const std::uint16_t spot = G(out, "spot");
  EXPECT_EQ(out.GlobalFloat(spot), 1);
  EXPECT_EQ(out.GlobalFloat(spot + 1), 2);
  EXPECT_EQ(out.GlobalFloat(spot + 2), 3);
  EXPECT_EQ(out.GlobalFloat(G(out, "n")), 7);
  EXPECT_EQ(out.statements.size(), base_.statements.size());
}

TEST_F(DeclarationTest, WrongDeclarationsAreRefusedWithTheirNumbers) {
  // 4097 covers a comma after an initial value, a string or an expression where a float literal
  // belongs, a keyword or number as a name, and a ninth parameter. entity and void take no initial
  // value and give 4109. Text that does not begin a global declaration gives 4110.
  const std::vector<std::pair<std::string, int>> cases = {
      {"float x = 5, y;", 4097},      {"entity e = 1;", 4109},  {"void v = 1;", 4109},
      {"float f = \"a\";", 4097},     {"float g = 1 + 2;", 4097}, {"float if;", 4097},
      {"float 5;", 4097},             {"local float x;", 4110}, {";", 4110},
      {"x = 1;", 4110},               {"float(float a, float b, float c, float d, float e, float f, float g, "
                                       "float h, float i) nine;", 4097},
  };
  for (const auto& [text, number] : cases) {
    SCOPED_TRACE(text);
    patches_.clear();
    EXPECT_EQ(Failure(QuakeLikeBase().Build(), {text}), Error(number));
  }
}

TEST_F(DeclarationTest, APrototypeIsAFunctionGlobalHoldingNothing) {
  // Eight parameters are accepted, while the nine in the list of refused cases are not. Parameters
  // of a prototype get no globals of their own, so the two names add just two words.
  const ProgsFile out = Declare({"void(float a, void() f) g; float(float a, float b, float c, float d, float e, float f, "
                                 "float g, float h) eight;"});
  const std::optional<Def> g = out.FindDef("g");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->type, 6);
  EXPECT_EQ(out.globals[g->offset], 0u);
  EXPECT_EQ(out.functions.size(), base_.functions.size());
  EXPECT_EQ(out.globals.size(), base_.globals.size() + 2);
}

TEST_F(DeclarationTest, ARedeclaredNameKeepsItsDefinitionAndADeclarationMaySpanTwoPatches) {
  // The first patch stops after the word float and the second supplies the name, so the texts have
  // to be read as one stream. time is a float in the base: the vector redeclaration leaves its
  // type alone and adds no time_x.
  const ProgsFile out = Declare({"vector time;\r\nfloat", "split = 4;"});
  EXPECT_EQ(out.FindDef("time")->type, 2);
  EXPECT_FALSE(out.FindDef("time_x"));
  EXPECT_EQ(out.GlobalFloat(G(out, "split")), 4);
}

TEST_F(DeclarationTest, FieldsFollowTheLastFieldAndGetAGlobalHoldingTheirOffset) {
  const ProgsFile out = Declare({".float speed, armor; .vector spot; .void(float a, entity b) touched; .string tag;"});
  // Taken after Declare, which assigns base_ anew; a reference from before that call would no
  // longer be valid.
  const Def& last_base = base_.fields.back();  // frame, a float
  // One word further is right because the last field is a float; after a vector it would have to
  // be three.
  const std::uint16_t first = static_cast<std::uint16_t>(last_base.offset + 1);
  struct Expected {
    const char* name;
    int type, offset;
  };
  const std::vector<Expected> expected = {
      {"speed", 2, first}, {"armor", 2, first + 1}, {"spot", 3, first + 2}, {"touched", 6, first + 5},
      {"tag", 1, first + 6}};
  ASSERT_EQ(out.fields.size(), base_.fields.size() + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Def& field = out.fields[base_.fields.size() + i];
    EXPECT_EQ(out.NameAt(field.name), expected[i].name);
    EXPECT_EQ(field.type, expected[i].type) << expected[i].name;
    EXPECT_EQ(field.offset, expected[i].offset) << expected[i].name;
    const std::optional<Def> global = out.FindDef(expected[i].name);
    ASSERT_TRUE(global);
    // Type 5 marks a field reference: the word of this global is the field's offset within an
    // entity. Both definitions point to the same name string.
    EXPECT_EQ(global->type, 5);
    EXPECT_EQ(global->name, field.name);
    EXPECT_EQ(out.globals[global->offset], expected[i].offset);
  }
  EXPECT_FALSE(out.FindDef("spot_x"));
  // Seven words were added: speed, armor, three for spot, touched and tag.
  EXPECT_EQ(out.entityfields, first + 7);
}

TEST_F(DeclarationTest, FrameListsBelongToTheirPatch) {
  // Numbers run on through all the lists of one patch: stand1 is 0, stand2 is 1, the name joined
  // by a tab is 2, walk3 is 3 and run1 is 4. A bare $frame takes its names from the next line, and
  // $WALK3 finds walk3 whatever the case of its letters.
  const std::string frames =
      "$cd /raw/models/player\r\n"
      "$frame stand1 stand2\r\n"
      "$frame\r\nwalk1\twalk2 walk3   run1\r\n"
      "float x;\r\n"
      "void() f = { x = $stand2; x = $WALK3; x = $run1; };";
  const ProgsFile out = Declare({frames});
  const std::vector<Statement> body = LastBody(out);
  ASSERT_EQ(body.size(), 3u);
  // stand1 stand2 walk1<tab>walk2 walk3 run1: the tab joins two names into one.
  EXPECT_EQ(out.GlobalFloat(body[0].a), 1);
  EXPECT_EQ(out.GlobalFloat(body[1].a), 3);
  EXPECT_EQ(out.GlobalFloat(body[2].a), 4);
  patches_.clear();
  // walk1 exists only as part of the name joined by the tab, so alone it is unknown.
  EXPECT_EQ(Failure(QuakeLikeBase().Build(), {frames + "void() g = { x = $walk1; };"}), Error(4113));
  patches_.clear();
  // The list is in the first patch and the use in the second, which does not see it.
  EXPECT_EQ(Failure(QuakeLikeBase().Build(), {"$frame a b\r\n", "float x; void() f = { x = $a; };"}), Error(4113));
  patches_.clear();
  EXPECT_EQ(Failure(QuakeLikeBase().Build(), {"float x; void() f = { x = $a; };"}), Error(4113));
}

TEST_F(DeclarationTest, AParameterNameLongerThan64CharactersIsUsableInItsBody) {
  const std::string name = "p" + std::string(79, 'r');
  const ProgsFile out = Declare({"float x; void(float " + name + ") f = { x = " + name + "; };"});
  const Function& f = out.functions.back();
  // The name of 80 characters has to resolve to the first parameter word of f; the single
  // statement copies that word to x.
  EXPECT_EQ(LastBody(out), (std::vector<Statement>{{OP_STORE_F, static_cast<std::uint16_t>(f.parameter_start),
                                                    G(out, "x"), 0}}));
}

TEST_F(DeclarationTest, FieldsEndAtTheLastWordThatADefinitionCanAddress) {
  const ProgsFile base = ReadProgs(QuakeLikeBase().Build());
  const Def& last = base.fields.back();
  // The first free word behind the base's fields. A definition gives only the first word of a
  // vector, hence the 3.
  const int end = last.offset + (last.type == qc_type::kVector ? 3 : 1);
  // Vector fields and then floats up to word 65,534 exactly.
  std::string fields;
  int words = end;
  // Vectors fill the space in steps of three and the floats below take the one or two words left
  // over, if any, so words ends at 65535 whatever the size of the base.
  for (int i = 0; words + 3 <= 65535; ++i, words += 3) fields += ".vector v" + std::to_string(i) + ";";
  for (int i = 0; words + 1 <= 65535; ++i, ++words) fields += ".float f" + std::to_string(i) + ";";
  const ProgsFile out = Declare({fields});
  EXPECT_EQ(out.entityfields, 65535);
  EXPECT_EQ(out.fields.back().offset, 65534);
  patches_.clear();
  EXPECT_EQ(Failure(QuakeLikeBase().Build(), {fields + ".float one_more;"}), "Too many fields (>64kb) in the new Progs.dat");
  patches_.clear();
  // If the fill ended in a float, cutting it off frees a single word, which is still too few for
  // the three of a vector.
  EXPECT_EQ(Failure(QuakeLikeBase().Build(), {fields.substr(0, fields.rfind(".float")) + ".vector over;"}),
            "Too many fields (>64kb) in the new Progs.dat");
}

}  // namespace
}  // namespace bldosrt::test
