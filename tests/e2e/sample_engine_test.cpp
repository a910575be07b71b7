// The sample's compiled tower in a real engine: `bl --map tower castle` starts the engine on the
// tower.bsp that the run wrote, so darkplaces-server must spawn it, every surface with one of the
// textures that the run put back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>

#include "e2e/sample_run.h"
#include "support/package_builder.h"
#include "support/quake_engine.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace bldosrt::test {
namespace {

constexpr const char* kTag = "bldosrt-test ";

TEST(DemoSample, TheEngineSpawnsTheTowerThatTheRunWrote) {
  if (access(kDarkplacesServer, X_OK) != 0) GTEST_SKIP() << kDarkplacesServer << " is not installed";
  TempDir dir;
  ASSERT_TRUE(SafeForShell(dir.Path())) << dir.Path();
  const std::string sample = dir / "sample";
  ASSERT_EQ(RunProgram({MakeSampleBinary(), sample}).exit_code, 0);
  TerminalRun program(sample, BLDOSRT_BINARY);
  program.Start({"castle"});
  ASSERT_NO_FATAL_FAILURE(PlayThroughSample(program));
  ASSERT_EQ(program.ExitCode(), 0) << program.Stderr();

  // An engine's base directory of its own: a program that reports the surfaces, and the tower.
  const std::string base = dir / "engine";
  const QuakeCBuild build = CompileQuakeC(
      dir / "qc", {{"defs.qc", kQuakeSystemDefs}, {"entry.qc", kQuakeEntryPoints}, {"main.qc", kSurfaceReportProgram}});
  ASSERT_EQ(build.exit_code, 0) << build.output;
  MakeDirs(base + "/id1/maps");
  WriteFile(base + "/id1/progs.dat", build.progs);
  WriteFile(base + "/id1/maps/tower.bsp", ReadFile(sample + "/quake/BrlkExec/maps/tower.bsp"));

  const ServerRun run = ServeMap(base, dir / "server", "tower", "", kTag);
  const std::string engine_text = run.EngineText();
  EXPECT_EQ(run.exit_code, 0) << engine_text;
  EXPECT_NE(std::find(run.engine.begin(), run.engine.end(), "Server spawned."), run.engine.end()) << engine_text;
  for (const std::string& line : run.engine) {
    EXPECT_EQ(line.find("funny lump size"), std::string::npos) << line;
    EXPECT_EQ(line.find("Host_Error"), std::string::npos) << line;
  }
  EXPECT_EQ(ReportedSurfaceTextures(run), (std::set<std::string>{"ground1_6", "sky4", "stone1", "wall14_5", "*water0"}))
      << engine_text;
}

}  // namespace
}  // namespace bldosrt::test
