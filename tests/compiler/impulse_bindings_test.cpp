// Key bindings from patches: the lines of the BindingList, the impulse numbers, and the
// generated W_WeaponFrame that calls the bound functions.

#include <gtest/gtest.h>

#include "compile_fixture.h"
#include "compiler/qc_codes.h"

namespace bldosrt::test {
namespace {

// The byte 0xFF opens the first of the three lines that a binding adds to the list: the key, then
// its description, then its command. Alias and AUTOEXEC lines come without it.
const std::string kKey = "\xFF";

class BindingTest : public CompileTest {
 protected:
  // Patches and binding lines pile up in the fixture from call to call, so a test that compiles
  // more than once clears both lists before each call.
  ProgsFile Bind(const std::vector<std::string>& texts, std::int16_t first_impulse = 100) {
    return Compiled(QuakeLikeBase().Build(), texts, first_impulse);
  }
  // Clears both lists first: a patch left from the previous case would be compiled again along
  // with the new one, and its error would hide the one expected here.
  std::string Fails(const std::string& text) {
    patches_.clear();
    bindings_.clear();
    return Failure(QuakeLikeBase().Build(), {text});
  }
};

TEST_F(BindingTest, AConsoleCommandIsBoundAsItStands) {
  Bind({"BIND \"f\", \"Flash light\", \"impulse 9\";"});
  EXPECT_EQ(bindings_, (std::vector<std::string>{kKey + "f", "Flash light", "impulse 9"}));
  EXPECT_EQ(patches_.size(), 1u) << "no generated patch";
}

// Quake's console ends a command at ";": the key of that name is bound by its name SEMICOLON,
// which the key-binding editor shows and writes; every other key text stays as the patch has it.
TEST_F(BindingTest, TheSemicolonKeyIsBoundByItsName) {
  const struct {
    const char* key;
    std::string bound;
  } cases[] = {
      {";", "SEMICOLON"}, {"SEMICOLON", "SEMICOLON"}, {"a", "a"}, {";;", ";;"}, {"'", "'"}, {"", ""},
  };
  // Only a key text that is exactly ";" is replaced. ";;" passes unchanged, and an empty key gives
  // a line that holds the 0xFF byte alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    patches_.clear();
    bindings_.clear();
    Bind({std::string("BIND \"") + c.key + "\", \"say\", \"say hi\";"});
    EXPECT_EQ(bindings_, (std::vector<std::string>{kKey + c.bound, "say", "say hi"}));
  }
}

TEST_F(BindingTest, BoundFunctionsGetImpulsesAndTheGeneratedDispatcherCallsThem) {
  // Foo takes no parameter and uses one impulse, 100. Bar takes a number and uses two, 101 for the
  // press and 102 for the release, tied together by the two aliases. AUTOEXEC draws the next
  // number, 103, although Foo already has 100. The keywords are accepted in any of the cases
  // written here.
  const ProgsFile out = Bind({"void() Foo = { };\r\nvoid(float on) Bar = { };\r\n"
                              "bind \"f\", \"Foo it\", Foo;",
                              "Bind \"MOUSE2\", \"Bar while held\", Bar; AUTOEXEC \"echo a; \", Foo, \"; echo b\";"});
  EXPECT_EQ(bindings_, (std::vector<std::string>{kKey + "f", "Foo it", "impulse 100",
                                                 kKey + "MOUSE2", "Bar while held", "+impulse101",
                                                 "alias +impulse101 \"impulse 101\"",
                                                 "alias -impulse101 \"impulse 102\"",
                                                 "echo a; impulse 103; echo b"}));
  // Two patches come from the test; the third is the generated one, appended to the same list and
  // therefore compiled last.
  ASSERT_EQ(patches_.size(), 3u);
  EXPECT_EQ(patches_.back().name, "Brimlock");
  EXPECT_EQ(patches_.back().text,
            "Void() W_WeaponFrame = { "
            "if (self.impulse == 100) { Foo(); self.impulse=0; };"
            "if (self.impulse == 101) { Bar(1); self.impulse=0; } else if (self.impulse == 102) { Bar(0); "
            "self.impulse=0; };"
            "if (self.impulse == 103) { Foo(); self.impulse=0; };"
            "inherited(); };");
  // The dispatcher replaced W_WeaponFrame, which it still runs after the tests.
  const ProgsFile base = ReadProgs(QuakeLikeBase().Build());
  // A function's global holds its number in the function table. The replaced function keeps its
  // number and gets a new name, while the global W_WeaponFrame now holds the dispatcher's number.
  const std::uint32_t old_number = base.globals[base.FindDef("W_WeaponFrame")->offset];
  EXPECT_EQ(out.NameAt(static_cast<std::uint32_t>(out.functions[old_number].name)), "inherited_W_WeaponFrame");
  const Function& dispatcher = out.functions[out.globals[G(out, "W_WeaponFrame")]];
  EXPECT_EQ(out.NameAt(static_cast<std::uint32_t>(dispatcher.file)), "Brimlock.qc");
  const std::vector<Statement> body = LastBody(out);
  ASSERT_FALSE(body.empty());
  // The closing OP_DONE is already stripped, so the last statement is the call made by
  // inherited(). Its operand a is the offset of a global, and that global must hold the old
  // function's number.
  EXPECT_EQ(body.back().op, opcode::OP_CALL0);
  EXPECT_EQ(out.globals[body.back().a], old_number);
}

TEST_F(BindingTest, TheImpulsesStartAtTheFirstImpulseNumber) {
  Bind({"void() Foo = { }; BIND \"f\", \"Foo\", Foo; BIND \"g\", \"Foo again\", Foo;"}, 150);
  // Without aliases each binding takes three lines, so the commands stand at 2 and 5.
  EXPECT_EQ(bindings_[2], "impulse 150");
  EXPECT_EQ(bindings_[5], "impulse 151");
}

TEST_F(BindingTest, OnlyFunctionsAKeyCanCallAreBound) {
  // 4111 answers a name that is found but cannot be called by a key; 4097 answers a field, an
  // unknown name, or a missing quote or comma.
  const std::vector<std::pair<std::string, int>> cases = {
      {"BIND \"f\", \"built in\", bprint;", 4111},
      {"void(vector v) V = { }; BIND \"f\", \"vector\", V;", 4111},
      {"void(float a, float b) Two = { }; BIND \"f\", \"two\", Two;", 4111},
      {"void(float a) One = { }; AUTOEXEC One;", 4111},
      {"BIND \"f\", \"not a function\", time;", 4111},
      // The dispatcher passes 1 and 0: a parameter that is no number cannot take them.
      {"void(entity e) E = { }; BIND \"f\", \"entity\", E;", 4111},
      {"void(string s) S = { }; BIND \"f\", \"string\", S;", 4111},
      {"void(void() g) F = { }; BIND \"f\", \"function\", F;", 4111},
      {"void(entity e) E; void(entity e) E = { }; BIND \"f\", \"prototype first\", E;", 4111},
      {"BIND \"f\", \"a field\", health;", 4097},
      {"BIND \"f\", \"unknown\", nothing;", 4097},
      {"BIND f, \"d\", \"c\";", 4097},
      {"BIND \"f\" \"d\", \"c\";", 4097},
      {"AUTOEXEC \"a\" \"b\";", 4097},
  };
  for (const auto& [text, number] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Fails(text), Error(number));
  }
}

TEST_F(BindingTest, AFunctionWithOneNumberParameterIsBoundWhateverItsTypeIsWritten) {
  // F uses 100 and 101, so V starts at 102. F's binding takes five lines, three of its own and two
  // aliases, which puts V's command at 5 + 2 = 7.
  Bind({"void(float on) F = { }; void(void on) V = { }; BIND \"f\", \"float\", F; BIND \"v\", \"void\", V;"});
  EXPECT_EQ(bindings_[2], "+impulse100");
  EXPECT_EQ(bindings_[7], "+impulse102");
}

TEST_F(BindingTest, OnlyImpulsesThatQuakeCanSendAreHandedOut) {
  // A client sends the impulse as one byte, and 0 means none.
  struct Case {
    // A function with a parameter needs two numbers in range: Torch fits at 254 (254 and 255) but
    // fails at 255, where the release would need 256. Likewise two bindings of Foo from 255 fail
    // at the second. The message names the first number that does not fit.
    std::int16_t first_impulse;
    std::string text;
    std::string failure;  // empty: it compiles
  } cases[] = {
      {255, "BIND \"f\", \"Foo\", Foo;", ""},
      {254, "BIND \"t\", \"Torch\", Torch;", ""},
      {1, "AUTOEXEC Foo;", ""},
      {0, "BIND \"f\", \"Foo\", Foo;", "Impulse number 0 is out of the range that Quake can send (1 to 255)"},
      {-5, "AUTOEXEC Foo;", "Impulse number -5 is out of the range that Quake can send (1 to 255)"},
      {255, "BIND \"t\", \"Torch\", Torch;", "Impulse number 256 is out of the range that Quake can send (1 to 255)"},
      {255, "BIND \"f\", \"Foo\", Foo; BIND \"g\", \"Foo\", Foo;",
       "Impulse number 256 is out of the range that Quake can send (1 to 255)"},
      {32767, "BIND \"f\", \"Foo\", Foo;", "Impulse number 32767 is out of the range that Quake can send (1 to 255)"},
      // Bindings of console commands take no impulse.
      {0, "BIND \"f\", \"say\", \"say hello\";", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first_impulse) + " " + c.text);
    patches_.clear();
    bindings_.clear();
    const std::string text = "void() Foo = { }; void(float on) Torch = { }; " + c.text;
    if (c.failure.empty()) {
      Bind({text}, c.first_impulse);
      EXPECT_TRUE(PathExists(Out()));
    } else {
      // Failure() takes no first impulse, so its steps are repeated here. The Esc must be queued
      // before the run, since it answers the browse that follows the error.
      terminal_.PushKeys({27});
      EXPECT_THROW(Run(QuakeLikeBase().Build(), {text}, c.first_impulse), EndRunRequest);
      EXPECT_FALSE(PathExists(Out()));
      EXPECT_EQ(WorkFilesLeft(), 0);
      EXPECT_EQ(console_.log.lines.back().substr(1), c.failure);
    }
  }
}

TEST_F(BindingTest, WithoutAWeaponFrameToReplaceTheDispatcherCannotCallInherited) {
  // The base has self and impulse, which the dispatcher's text uses, but no W_WeaponFrame, so
  // inherited() has nothing to call.
  ProgsBuilder base;
  base.Global("self", 4);
  base.Field("impulse", 2);
  EXPECT_EQ(Failure(base.Build(), {"void() Foo = { }; BIND \"f\", \"Foo\", Foo;"}), Error(4102));
}

TEST_F(BindingTest, AnAutoexecLineIsCutAt255Characters) {
  // The limit applies to the joined line and not to each string: of 200 + 100 characters, all the
  // a's and the first 55 b's stay.
  Bind({"AUTOEXEC \"" + std::string(200, 'a') + "\", \"" + std::string(100, 'b') + "\";"});
  ASSERT_EQ(bindings_.size(), 1u);
  EXPECT_EQ(bindings_[0], std::string(200, 'a') + std::string(55, 'b'));
}

}  // namespace
}  // namespace bldosrt::test
