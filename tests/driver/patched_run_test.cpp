// Whole runs of levels with patches: which progs.dat the compiler extends, the first impulse
// number, and what a compile error leaves behind.

#include <gtest/gtest.h>

#include "driver/run_main.h"
#include "support/package_builder.h"
#include "support/progs_builder.h"
#include "support/run_fixture.h"

namespace bldosrt::test {
namespace {

// One BIND takes one impulse number: with a first impulse of 150 this patch gives Flash impulse
// 150. The tests below vary the program it extends and the first impulse, not the patch.
constexpr const char* kBindPatch = "void() Flash = { }; BIND \"f\", \"Flashlight\", Flash;";

TEST(PatchedRun, APackagedProgramIsSetAsideAndExtendedFromItsOwnFirstImpulse) {
  RunFixture run;
  // Were this text taken as the base, progs.bak could not equal the package's own program below.
  WriteFile(run.At("quake/id1/progs.dat"), "not Quake's program: the package brings its own");
  const Bytes own = QuakeLikeBase().Build();
  // The first impulse travels in the entry's name. Capitals, the double blank and the trailing
  // blank must not keep 150 from being read.
  PackageBuilder()
      .Add("own", EntryType::kFileDef, FileDefData(std::string(own.begin(), own.end()), "PROGS.DAT  150 "))
      .Add("keys.qc", EntryType::kQuakeCPatch, ToBytes(kBindPatch))
      .WriteTo(run.At("level.blx"));
  run.Keys().PushKeys({13, 13});
  EXPECT_EQ(run.Run({"level"}), 0);
  EXPECT_EQ(run.ExitLine(), "BL.BAT /q");
  // progs.bak holds the packaged program byte for byte, while progs.dat has become the extended
  // one.
  EXPECT_EQ(ReadFile(run.Work() + "/progs.bak"), own);
  const ProgsFile progs = ReadProgs(ReadFile(run.Work() + "/progs.dat"));
  EXPECT_TRUE(progs.FindDef("Flash"));
  EXPECT_EQ(ReadText(run.Work() + "/BrlkExec.cfg"), "bind           f \"impulse 150\"\r\n");
}

// BrlkExec.cfg binds the ";" key by its name: Quake would end the bind command at a bare ";".
TEST(PatchedRun, ASemicolonKeyIsWrittenByItsName) {
  RunFixture run;
  WriteFile(run.At("quake/id1/progs.dat"), QuakeLikeBase().Build());
  // The third argument is a string here, not a function, so the binding carries that text and no
  // impulse number.
  PackageBuilder()
      .Add("keys.qc", EntryType::kQuakeCPatch, ToBytes("BIND \";\", \"say\", \"say hi\";"))
      .WriteTo(run.At("level.blx"));
  run.Keys().PushKeys({13, 13});
  EXPECT_EQ(run.Run({"level"}), 0);
  EXPECT_EQ(ReadText(run.Work() + "/BrlkExec.cfg"), "bind   SEMICOLON \"say hi\"\r\n");
}

TEST(PatchedRun, AnImpulseThatQuakeCannotSendStopsTheRunWithAnError) {
  // Numbers are handed out upwards from the first impulse: at 255 the first BIND still fits, and
  // the second would need 256. The limit thus has to be checked for each BIND as well as for the
  // first impulse, where 0 is already refused.
  const std::string two_binds = std::string(kBindPatch) + " BIND \"g\", \"Flash again\", Flash;";
  struct Case {
    std::string progs_name, patch, message;
  } cases[] = {
      {"progs.dat 0", kBindPatch, "Invalid first impulse for Progs.dat : 0 (Quake sends 1 to 255)"},
      {"progs.dat 255", two_binds, "Impulse number 256 is out of the range that Quake can send (1 to 255)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progs_name);
    RunFixture run;
    const Bytes own = QuakeLikeBase().Build();
    PackageBuilder()
        .Add("own", EntryType::kFileDef, FileDefData(std::string(own.begin(), own.end()), c.progs_name))
        .Add("keys.qc", EntryType::kQuakeCPatch, ToBytes(c.patch))
        .WriteTo(run.At("level.blx"));
    run.Keys().PushKeys({27});
    EXPECT_EQ(run.Run({"level"}), 0);
    EXPECT_EQ(run.ExitLine(), "BL.BAT /stop");
    // A log line starts with its attribute byte, here 0x4E, and the text follows.
    EXPECT_EQ(run.LogLines().back(), "\x4e" + c.message);
    for (const std::string& line : run.LogLines()) EXPECT_EQ(line.find("Everything went O.K."), std::string::npos);
    // No bindings are left behind for an impulse number that was refused.
    EXPECT_FALSE(PathExists(run.Work() + "/BrlkExec.cfg"));
  }
}

TEST(PatchedRun, ACompileErrorStopsTheRunAndLeavesNoProgram) {
  RunFixture run;
  WriteFile(run.At("quake/id1/progs.dat"), QuakeLikeBase().Build());
  // The map comes first in the package, so it is already written when the patch fails on the
  // undeclared name in f.
  PackageBuilder()
      .Add("castle", EntryType::kMap, MapHead("castle"))
      .Add("broken.qc", EntryType::kQuakeCPatch, ToBytes("float x;\r\nvoid() f = { x = nothing; };"))
      .WriteTo(run.At("castle.blx"));
  run.Keys().PushKeys({13, 27});
  EXPECT_EQ(run.Run({"castle"}), 0);
  EXPECT_EQ(run.ExitLine(), "BL.BAT /stop");
  EXPECT_EQ(run.LogLines().back(), "\x4eSorry, a compile error occured (#4102)");
  // One Enter before the Esc, one bell; the error screen leaves only by Esc.
  EXPECT_EQ(run.Terminal().Bells(), 1);
  EXPECT_FALSE(PathExists(run.Work() + "/progs.dat"));
  // The map written before the error stays; the compiler's work files are gone.
  EXPECT_TRUE(PathExists(run.Work() + "/maps/castle.map"));
  // These work files lie beside the package, not in the working directory, so clearing that
  // directory would not remove them.
  for (int lump = 1; lump <= 6; ++lump) EXPECT_FALSE(PathExists(run.At("~progs" + std::to_string(lump) + ".tmp")));
}

}  // namespace
}  // namespace bldosrt::test
