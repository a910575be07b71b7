// A real engine runs what the patch compiler writes: fteqcc compiles a base program,
// the patches extend it, and darkplaces-server spawns a map with the patched program, whose
// lines show that replaced functions, inherited calls, loops, locals, fields, vectors, call
// results and the generated impulse dispatcher all run as written.

#include <gtest/gtest.h>
#include <unistd.h>

#include "compile_fixture.h"
#include "support/quake_engine.h"

namespace bldosrt::test {
namespace {

// Builds programs with fteqcc, patches them with the compiler under test, serves them in
// darkplaces-server and compares the printed lines. kTag starts the lines that the programs print
// themselves; ServeMap receives it, and the tests compare the lines in tagged. The unpatched
// program goes to id1 and the patched one to the game directory BrlkExec, which the server is then
// told to run. The second test also builds the same source entirely with fteqcc and runs it as the
// yardstick. Later steps use the files of earlier ones, so a failed build ends the test.
constexpr const char* kTag = "bldosrt-test ";

// The base program: its worldspawn reports through functions that the patches replace.
constexpr const char* kBase = R"qc(
void(...) bprint = #23;
string(float f) ftos = #26;
string(vector v) vtos = #27;
entity() spawn = #14;
void() W_WeaponFrame = { bprint("bldosrt-test weapon frame\n"); };
float(float n) Twice = { return n * 2; };
void() Report = { bprint("bldosrt-test base report\n"); };
void() worldspawn = { Report(); };
)qc";

// The figures to expect: Twice(i) for i from 0 to 4 adds 0, 2, 4, 6 and 8 to counter, 20 in all,
// and the do loop takes i from 5 down to 2. The vector is '2 4 6' plus '0.5 0 -1', that is '2.5 4
// 5', and its product with '1 1 1' is 11.5. health is 7 * 3 = 21, and $stand3 is 2 because frames
// count from 0. classname is empty on a fresh entity, so its "!" holds.
constexpr const char* kPatch = R"qc(
// A patch as a level brings it: new globals and fields, a replaced function that still runs the
// one it replaced, and keys bound to functions.
float counter;
.float marks;
$frame stand1 stand2 stand3

void(float on) Torch = {
  if (on) bprint("bldosrt-test torch on\n");
  else bprint("bldosrt-test torch off\n");
};
void() Hello = { bprint("bldosrt-test hello\n"); };

void() Report = {
  local float i;
  local vector v;
  local entity e;
  inherited();
  i = 0;
  while (i < 5) {
    counter = counter + Twice(i);
    i = i + 1;
  }
  if (counter == 20) bprint("bldosrt-test loop ", ftos(counter), "\n");
  else bprint("bldosrt-test loop wrong ", ftos(counter), "\n");
  do { i = i -1; } while (i > 2);
  bprint("bldosrt-test do ", ftos(i), "\n");
  v = '1 2 3' * 2 + '0.5 0 -1';
  bprint("bldosrt-test vector ", vtos(v), " dot ", ftos(v * '1 1 1'), "\n");
  bprint("bldosrt-test calls ", ftos(Twice(3) + Twice(4)), " ", ftos(Twice(Twice(5))), "\n");
  e = spawn();
  e.marks = 7;
  e.health = e.marks * 3;
  bprint("bldosrt-test field ", ftos(e.health), " frame ", ftos($stand3), "\n");
  if (!e.classname && e.marks >= 7 && (e.marks < 8 || 0)) bprint("bldosrt-test logic\n");
  self = e;
  self.impulse = 100;
  W_WeaponFrame();
  self.impulse = 101;
  W_WeaponFrame();
  self.impulse = 102;
  W_WeaponFrame();
  bprint("bldosrt-test impulse left ", ftos(self.impulse), "\n");
};

BIND "h", "Say hello", Hello;
BIND "t", "Torch while held", Torch;
)qc";

class EnginePatchTest : public CompileTest {};

TEST_F(EnginePatchTest, TheEngineRunsThePatchedProgram) {
  // X_OK asks for a file that exists and may be executed; without the server the test is skipped
  // and not failed.
  if (access(kDarkplacesServer, X_OK) != 0) GTEST_SKIP() << kDarkplacesServer << " is not installed";
  ASSERT_TRUE(SafeForShell(dir_.Path())) << dir_.Path();
  const QuakeCBuild base = CompileQuakeC(dir_ / "qc", {{"defs.qc", kQuakeSystemDefs}, {"entry.qc", kQuakeEntryPoints}, {"main.qc", kBase}});
  // Fatal, because base.progs is the input of every step below.
  ASSERT_EQ(base.exit_code, 0) << base.output;

  Run(base.progs, {kPatch});
  // A BIND gives a key, a description and a command. Hello has no parameter and gets one impulse,
  // 100. Torch takes a float and gets two, 101 for the press and 102 for the release, reached
  // through a pair of + and - aliases. The key letter can follow \xFF directly because h and t are
  // not hex digits; a letter from a to f would be read as part of the escape.
  ASSERT_EQ(bindings_, (std::vector<std::string>{"\xFFh", "Say hello", "impulse 100", "\xFFt", "Torch while held",
                                                 "+impulse101", "alias +impulse101 \"impulse 101\"",
                                                 "alias -impulse101 \"impulse 102\""}));
  const std::string quake = dir_ / "quake";
  MakeDirs(quake + "/id1/maps");
  MakeDirs(quake + "/BrlkExec");
  // id1 holds the unpatched program, so a server that ignored BrlkExec would not print the lines
  // of the patch.
  WriteFile(quake + "/id1/progs.dat", base.progs);
  WriteFile(quake + "/id1/maps/box.bsp", ReadFile(std::string(BLDOSRT_FIXTURES) + "/box.bsp"));
  // Out() is the patched program that Run has just written.
  WriteFile(quake + "/BrlkExec/progs.dat", ReadFile(Out()));

  const ServerRun run = ServeMap(quake, dir_ / "server", "box", "BrlkExec", kTag);
  EXPECT_EQ(run.exit_code, 0) << run.EngineText();
  // The engine reports Host_Error when it has to stop a running program, so such a line fails the
  // test even if the exit code is 0.
  for (const std::string& line : run.engine) EXPECT_EQ(line.find("Host_Error"), std::string::npos) << line;
  // The order counts as well as the text. The base report comes first because the new Report calls
  // inherited() before it prints anything. For each impulse the generated dispatcher runs the
  // bound function and then the original W_WeaponFrame, hence hello before weapon frame. Impulse
  // 101 calls Torch with a true value and 102 with 0. The last line shows that the dispatcher has
  // cleared the impulse.
  EXPECT_EQ(run.tagged, (std::vector<std::string>{
                            "bldosrt-test base report",
                            "bldosrt-test loop 20",
                            "bldosrt-test do 2",
                            "bldosrt-test vector '  2.5   4.0   5.0' dot 11.500000",
                            "bldosrt-test calls 14 20",
                            "bldosrt-test field 21 frame 2",
                            "bldosrt-test logic",
                            "bldosrt-test hello",
                            "bldosrt-test weapon frame",
                            "bldosrt-test torch on",
                            "bldosrt-test weapon frame",
                            "bldosrt-test torch off",
                            "bldosrt-test weapon frame",
                            "bldosrt-test impulse left 0",
                        }))
      << run.EngineText();
}

// QuakeC that the patch compiler and fteqcc both build: as a patch replacing Report, and by
// fteqcc as part of a whole program. Each line shows a rule where the compiler once went wrong:
// typed call results, recursion with temporaries and late locals, "!" of a vector, long names.
constexpr const char* kBuiltins = R"qc(
void(...) bprint = #23;
string(float f) ftos = #26;
string(vector v) vtos = #27;
entity() spawn = #14;
vector(vector v) normalize = #9;
)qc";

// fib(10) is 55 only if the first call's result survives the second call. sum_down(3) is 10 + 20 +
// 30 = 60, and each level needs its own value of here, which is added after the inner call.
// normalize('3 4 0') is '0.6 0.8 0', so times 10 it gives '6 8 0' only when all components are
// scaled. v is '0 5 0' so that a "!" that looked at the first component alone would print 1 and
// not 0.
constexpr const char* kSameSource = R"qc(
.vector a_field_whose_name_is_longer_than_sixty_four_characters_as_some_names_are;
float(float n) fib = {
  if (n < 2) return n;
  return fib(n - 1) + fib(n - 2);
};
float(float n) sum_down = {
  if (n < 1) return 0;
  local float here;
  here = n * 10;
  return sum_down(n - 1) + here;
};
float(float a_parameter_whose_name_is_longer_than_sixty_four_characters_like_this) triple = {
  return a_parameter_whose_name_is_longer_than_sixty_four_characters_like_this * 3;
};
void() Report = {
  local vector d, v;
  local entity e;
  d = normalize('3 4 0') * 10;
  bprint("bldosrt-test scaled ", vtos(d), "\n");
  e = spawn();
  e.velocity = normalize('0 3 4') * 5;
  bprint("bldosrt-test velocity ", vtos(e.velocity), "\n");
  if (ftos(5) == "5") bprint("bldosrt-test strings equal\n");
  else bprint("bldosrt-test strings differ\n");
  d = normalize('2 0 0') + normalize('0 0 3');
  bprint("bldosrt-test saved ", vtos(d), "\n");
  bprint("bldosrt-test fib ", ftos(fib(10)), " sum ", ftos(sum_down(3)), "\n");
  v = '0 5 0';
  bprint("bldosrt-test not ", ftos(!v), " ", ftos(!'0 0 0'), "\n");
  e.a_field_whose_name_is_longer_than_sixty_four_characters_as_some_names_are = '1 2 3';
  bprint("bldosrt-test long ", vtos(e.a_field_whose_name_is_longer_than_sixty_four_characters_as_some_names_are),
         " ", ftos(triple(7)), "\n");
};
)qc";

// The source with its long names shortened: fteqcc refuses names of 63 characters or more.
std::string WithShortNames(std::string text) {
  // The first pair spells out its type because the type of the braced list is deduced from it; the
  // second can then do without.
  for (const auto& [long_name, short_name] :
       {std::pair<std::string, std::string>{"a_field_whose_name_is_longer_than_sixty_four_characters_as_some_names_are",
                                            "a_field"},
        {"a_parameter_whose_name_is_longer_than_sixty_four_characters_like_this", "a_parameter"}}) {
    // Each search starts from the beginning again. The loop ends because neither short name
    // contains its long one.
    for (std::size_t at; (at = text.find(long_name)) != std::string::npos;) text.replace(at, long_name.size(), short_name);
  }
  return text;
}

TEST_F(EnginePatchTest, ThePatchedProgramPrintsWhatFteqccsProgramOfTheSameSourcePrints) {
  if (access(kDarkplacesServer, X_OK) != 0) GTEST_SKIP() << kDarkplacesServer << " is not installed";
  ASSERT_TRUE(SafeForShell(dir_.Path())) << dir_.Path();
  const std::string worldspawn = "void() worldspawn = { Report(); };\n";
  // Report is empty here and exists to be replaced by the patch. worldspawn comes after it because
  // it calls Report by name.
  const QuakeCBuild base = CompileQuakeC(
      dir_ / "base", {{"defs.qc", kQuakeSystemDefs}, {"entry.qc", kQuakeEntryPoints},
                      {"main.qc", std::string(kBuiltins) + "void() Report = { };\n" + worldspawn}});
  ASSERT_EQ(base.exit_code, 0) << base.output;
  // fteqcc gets the shortened names while the patch below keeps the long ones. The names
  // themselves are never printed, so the two outputs remain comparable.
  const QuakeCBuild whole = CompileQuakeC(
      dir_ / "whole", {{"defs.qc", kQuakeSystemDefs}, {"entry.qc", kQuakeEntryPoints},
                       {"main.qc", std::string(kBuiltins) + WithShortNames(kSameSource) + worldspawn}});
  ASSERT_EQ(whole.exit_code, 0) << whole.output;
  Run(base.progs, {kSameSource});

  const std::string quake = dir_ / "quake";
  MakeDirs(quake + "/id1/maps");
  WriteFile(quake + "/id1/progs.dat", base.progs);
  WriteFile(quake + "/id1/maps/box.bsp", ReadFile(std::string(BLDOSRT_FIXTURES) + "/box.bsp"));
  MakeDirs(quake + "/BrlkExec");
  WriteFile(quake + "/BrlkExec/progs.dat", ReadFile(Out()));
  MakeDirs(quake + "/whole");
  WriteFile(quake + "/whole/progs.dat", whole.progs);

  // Both runs share one quake directory and differ in the game directory, whole or BrlkExec, and
  // in the server directory they are given.
  const ServerRun theirs = ServeMap(quake, dir_ / "server-whole", "box", "whole", kTag);
  const ServerRun ours = ServeMap(quake, dir_ / "server-patched", "box", "BrlkExec", kTag);
  EXPECT_EQ(ours.exit_code, 0) << ours.EngineText();
  // The yardstick is itself held to fixed lines. Comparing only the two runs would also pass if
  // both printed nothing or made the same mistake.
  EXPECT_EQ(theirs.tagged, (std::vector<std::string>{
                               "bldosrt-test scaled '  6.0   8.0   0.0'",
                               "bldosrt-test velocity '  0.0   3.0   4.0'",
                               "bldosrt-test strings equal",
                               "bldosrt-test saved '  1.0   0.0   1.0'",
                               "bldosrt-test fib 55 sum 60",
                               "bldosrt-test not 0 1",
                               "bldosrt-test long '  1.0   2.0   3.0' 21",
                           }))
      << theirs.EngineText();
  EXPECT_EQ(ours.tagged, theirs.tagged) << ours.EngineText();
}

}  // namespace
}  // namespace bldosrt::test
