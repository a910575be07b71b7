// A real engine loads what the BSP rebuild writes: darkplaces-server spawns a map whose texture
// lump the package left out and the rebuild put back from Quake's maps and the package's textures.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/byte_cursor.h"
#include "support/bsp_builder.h"
#include "support/package_builder.h"
#include "support/quake_engine.h"
#include "support/wad_reader.h"
#include "textures/bsp_rebuild.h"
#include "textures/texture_env.h"

namespace bldosrt {
namespace {

using test::Bytes;
using test::CompileQuakeC;
using test::kDarkplacesServer;
using test::kQuakeSystemCrc;
using test::kQuakeSystemDefs;
using test::QuakeCBuild;
using test::SafeForShell;
using test::ServeMap;
using test::ServerRun;

constexpr const char* kTag = "bldosrt-test ";

class EngineLoadTest : public test::TextureTest {
 protected:
  std::string Fixture(const std::string& name) const { return std::string(BLDOSRT_FIXTURES) + "/" + name; }

  // Compiles the base program with fteqcc into id1/progs.dat.
  void CompileProgram() {
    const QuakeCBuild build = CompileQuakeC(dir_ / "qc", {{"defs.qc", kQuakeSystemDefs}, {"entry.qc", test::kQuakeEntryPoints}, {"main.qc", test::kSurfaceReportProgram}});
    ASSERT_EQ(build.exit_code, 0) << build.output;
    ASSERT_GE(build.progs.size(), 8u);
    ASSERT_EQ(static_cast<std::int32_t>(DecodeU32(build.progs.data() + 4)), kQuakeSystemCrc)
        << "the system definitions are off";
    test::WriteFile(Id1("progs.dat"), build.progs);
  }

  // Spawns the map in a network of its own and ends after two frames more.
  ServerRun Serve(const std::string& map, bool from_work_directory) {
    return ServeMap(Quake(), dir_ / "server", map, from_work_directory ? "BrlkExec" : "", kTag);
  }
};

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST_F(EngineLoadTest, TheEngineSpawnsARebuiltMapWithItsTextures) {
  if (access(kDarkplacesServer, X_OK) != 0) GTEST_SKIP() << kDarkplacesServer << " is not installed";
  ASSERT_TRUE(SafeForShell(dir_.Path())) << dir_.Path();

  // The compiled room with the animated slime's frames; its texture lump goes into the package as
  // names only.
  const Bytes original_file = test::ReadFile(Fixture("box_anim.bsp"));
  const test::BspImage original = test::ReadBspImage(original_file);
  std::string names;
  for (const auto& record : test::TextureLumpRecords(original.lumps[2])) {
    ASSERT_TRUE(record.has_value());
    names += std::string(record->begin(), std::find(record->begin(), record->begin() + 16, '\0')) + "\r\n";
  }
  ASSERT_EQ(names, "floor32\r\nsky1\r\nwall64\r\n+0slime\r\n*water0\r\n+1slime\r\n+2slime\r\n");

  // Four textures from a Quake map inside id1's archive, three as the package's own.
  const test::WadFile wad = test::ReadWad(test::ReadFile(Fixture("box.wad")));
  WriteTempTexture(1, test::WadLumpData(wad, "sky1"));
  WriteTempTexture(2, test::WadLumpData(wad, "+1slime"));
  WriteTempTexture(3, test::WadLumpData(wad, "+2slime"));
  WriteList({"*water0=qbox", "+0slime=qbox", "+1slime=\\temp\\tex2.tmp", "+2slime=\\temp\\tex3.tmp", "floor32=qbox",
             "sky1=\\temp\\tex1.tmp", "wall64=qbox"});
  test::WriteFile(Id1("pak0.pak"), test::PakArchive({{"maps/qbox.bsp", test::ReadFile(Fixture("box.bsp"))}}));

  test::MakeDirs(Work("maps"));
  test::WriteFile(dir_ / "box.blx", test::BspEntryData("box", original, names));
  ReadStream package;
  ASSERT_TRUE(package.Open(dir_ / "box.blx"));
  RebuildBsp(console_, list_, Quake(), package, Work("maps/box.bsp"));
  EXPECT_EQ(test::ReadBspImage(test::ReadFile(Work("maps/box.bsp"))).lumps[2], original.lumps[2]);

  CompileProgram();
  if (HasFatalFailure()) return;
  // The same room as compiled, for what the engine makes of it.
  test::MakeDirs(Id1("maps"));
  test::WriteFile(Id1("maps/reference.bsp"), original_file);

  const ServerRun rebuilt = Serve("box", true);
  const ServerRun reference = Serve("reference", false);
  for (const ServerRun* run : {&rebuilt, &reference}) {
    SCOPED_TRACE(run == &rebuilt ? "rebuilt" : "reference");
    const std::string engine_text = run->EngineText();
    EXPECT_EQ(run->exit_code, 0) << engine_text;
    EXPECT_NE(std::find(run->engine.begin(), run->engine.end(), "Server spawned."), run->engine.end()) << engine_text;
    // The engine speaks of textures only when one is missing, out of bounds, incomplete, oddly
    // sized or an animation without its frames.
    for (const std::string& line : run->engine) {
      EXPECT_EQ(Lowered(line).find("texture"), std::string::npos) << line;
      EXPECT_EQ(Lowered(line).find("miptex"), std::string::npos) << line;
      EXPECT_EQ(line.find("Host_Error"), std::string::npos) << line;
    }
    ASSERT_FALSE(run->tagged.empty()) << engine_text;
    EXPECT_EQ(run->tagged.back(), "bldosrt-test surfaces 82");
  }
  // Every surface shows the texture it has in the compiled room.
  EXPECT_EQ(rebuilt.tagged, reference.tagged);
  EXPECT_EQ(test::ReportedSurfaceTextures(rebuilt),
            (std::set<std::string>{"*water0", "+0slime", "floor32", "sky1", "wall64"}));
}

}  // namespace
}  // namespace bldosrt
