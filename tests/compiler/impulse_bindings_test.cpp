// Key bindings from patches: the lines of the BindingList, the impulse numbers, and the
// generated W_WeaponFrame that calls the bound functions.

#include <gtest/gtest.h>

#include "compile_fixture.h"
#include "compiler/qc_codes.h"

namespace bldosrt::test {
namespace {

const std::string kKey = "\xFF";

class BindingTest : public CompileTest {
 protected:
  ProgsFile Bind(const std::vector<std::string>& texts, std::int16_t first_impulse = 100) {
    return Compiled(QuakeLikeBase().Build(), texts, first_impulse);
  }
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

TEST_F(BindingTest, BoundFunctionsGetImpulsesAndTheGeneratedDispatcherCallsThem) {
  const ProgsFile out = Bind({"void() Foo = { };\r\nvoid(float on) Bar = { };\r\n"
                              "bind \"f\", \"Foo it\", Foo;",
                              "Bind \"MOUSE2\", \"Bar while held\", Bar; AUTOEXEC \"echo a; \", Foo, \"; echo b\";"});
  EXPECT_EQ(bindings_, (std::vector<std::string>{kKey + "f", "Foo it", "impulse 100",
                                                 kKey + "MOUSE2", "Bar while held", "+impulse101",
                                                 "alias +impulse101 \"impulse 101\"",
                                                 "alias -impulse101 \"impulse 102\"",
                                                 "echo a; impulse 103; echo b"}));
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
  const std::uint32_t old_number = base.globals[base.FindDef("W_WeaponFrame")->offset];
  EXPECT_EQ(out.NameAt(static_cast<std::uint32_t>(out.functions[old_number].name)), "inherited_W_WeaponFrame");
  const Function& dispatcher = out.functions[out.globals[G(out, "W_WeaponFrame")]];
  EXPECT_EQ(out.NameAt(static_cast<std::uint32_t>(dispatcher.file)), "Brimlock.qc");
  const std::vector<Statement> body = LastBody(out);
  ASSERT_FALSE(body.empty());
  EXPECT_EQ(body.back().op, opcode::OP_CALL0);
  EXPECT_EQ(out.globals[body.back().a], old_number);
}

TEST_F(BindingTest, TheImpulsesStartAtTheFirstImpulseNumber) {
  Bind({"void() Foo = { }; BIND \"f\", \"Foo\", Foo; BIND \"g\", \"Foo again\", Foo;"}, 150);
  EXPECT_EQ(bindings_[2], "impulse 150");
  EXPECT_EQ(bindings_[5], "impulse 151");
}

TEST_F(BindingTest, OnlyFunctionsAKeyCanCallAreBound) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"BIND \"f\", \"built in\", bprint;", 4111},
      {"void(vector v) V = { }; BIND \"f\", \"vector\", V;", 4111},
      {"void(float a, float b) Two = { }; BIND \"f\", \"two\", Two;", 4111},
      {"void(float a) One = { }; AUTOEXEC One;", 4111},
      {"BIND \"f\", \"not a function\", time;", 4111},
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

TEST_F(BindingTest, WithoutAWeaponFrameToReplaceTheDispatcherCannotCallInherited) {
  ProgsBuilder base;
  base.Global("self", 4);
  base.Field("impulse", 2);
  EXPECT_EQ(Failure(base.Build(), {"void() Foo = { }; BIND \"f\", \"Foo\", Foo;"}), Error(4102));
}

TEST_F(BindingTest, AnAutoexecLineIsCutAt255Characters) {
  Bind({"AUTOEXEC \"" + std::string(200, 'a') + "\", \"" + std::string(100, 'b') + "\";"});
  ASSERT_EQ(bindings_.size(), 1u);
  EXPECT_EQ(bindings_[0], std::string(200, 'a') + std::string(55, 'b'));
}

}  // namespace
}  // namespace bldosrt::test
