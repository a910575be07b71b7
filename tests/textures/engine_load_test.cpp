// A real engine loads what the BSP rebuild writes: darkplaces-server spawns a map whose texture
// lump the package left out and the rebuild put back from Quake's maps and the package's textures.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/byte_cursor.h"
#include "support/bsp_builder.h"
#include "support/package_builder.h"
#include "support/wad_reader.h"
#include "textures/bsp_rebuild.h"
#include "textures/texture_env.h"

namespace bldosrt {
namespace {

using test::Bytes;

constexpr const char* kServer = "/usr/games/darkplaces-server";
constexpr std::int32_t kSystemCrc = 5927;
constexpr const char* kTag = "bldosrt-test ";

// The engine's system globals and fields, in its own order, names and types.
constexpr const char* kSystemDefs = R"qc(
entity self; entity other; entity world; float time; float frametime; float force_retouch;
string mapname; float deathmatch; float coop; float teamplay; float serverflags;
float total_secrets; float total_monsters; float found_secrets; float killed_monsters;
float parm1, parm2, parm3, parm4, parm5, parm6, parm7, parm8, parm9, parm10, parm11, parm12,
  parm13, parm14, parm15, parm16;
vector v_forward, v_up, v_right;
float trace_allsolid; float trace_startsolid; float trace_fraction; vector trace_endpos;
vector trace_plane_normal; float trace_plane_dist; entity trace_ent; float trace_inopen;
float trace_inwater; entity msg_entity;
void() main; void() StartFrame; void() PlayerPreThink; void() PlayerPostThink; void() ClientKill;
void() ClientConnect; void() PutClientInServer; void() ClientDisconnect; void() SetNewParms;
void() SetChangeParms;
void end_sys_globals;
.float modelindex; .vector absmin, absmax; .float ltime; .float movetype; .float solid;
.vector origin; .vector oldorigin; .vector velocity; .vector angles; .vector avelocity;
.vector punchangle; .string classname; .string model; .float frame; .float skin; .float effects;
.vector mins, maxs; .vector size; .void() touch; .void() use; .void() think; .void() blocked;
.float nextthink; .entity groundentity; .float health; .float frags; .float weapon;
.string weaponmodel; .float weaponframe; .float currentammo;
.float ammo_shells, ammo_nails, ammo_rockets, ammo_cells; .float items; .float takedamage;
.entity chain; .float deadflag; .vector view_ofs; .float button0; .float button1; .float button2;
.float impulse; .float fixangle; .vector v_angle; .float idealpitch; .string netname;
.entity enemy; .float flags; .float colormap; .float team; .float max_health;
.float teleport_time; .float armortype; .float armorvalue; .float waterlevel; .float watertype;
.float ideal_yaw; .float yaw_speed; .entity aiment; .entity goalentity; .float spawnflags;
.string target; .string targetname; .float dmg_take; .float dmg_save; .entity dmg_inflictor;
.entity owner; .vector movedir; .string message; .float sounds;
.string noise, noise1, noise2, noise3;
void end_sys_fields;
)qc";

// Prints the texture of every surface of the world as the engine loaded it, one whole line per
// surface, then the number of surfaces.
constexpr const char* kProgram = R"qc(
.string wad;
void(...) bprint = #23;
string(float f) ftos = #26;
float(entity e, float s) getsurfacenumpoints = #434;
string(entity e, float s) getsurfacetexture = #437;
void() main = {};
void() StartFrame = {};
void() PlayerPreThink = {};
void() PlayerPostThink = {};
void() ClientKill = {};
void() ClientConnect = {};
void() PutClientInServer = {};
void() ClientDisconnect = {};
void() SetNewParms = {};
void() SetChangeParms = {};
void() info_player_start = {};
void() light = {};
void() worldspawn = {
  local float s;
  s = 0;
  while (getsurfacenumpoints(world, s) > 0) {
    bprint("bldosrt-test surface ", ftos(s), " ", getsurfacetexture(world, s), "\n");
    s = s + 1;
  }
  bprint("bldosrt-test surfaces ", ftos(s), "\n");
};
)qc";

// What a shell command exits with; -1 when it did not exit normally.
int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool SafeForShell(const std::string& path) {
  return std::all_of(path.begin(), path.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.'; });
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct ServerRun {
  int exit_code = -1;
  std::vector<std::string> tagged;  // the program's own lines
  std::vector<std::string> engine;  // everything else
};

class EngineLoadTest : public test::TextureTest {
 protected:
  std::string Fixture(const std::string& name) const { return std::string(BLDOSRT_FIXTURES) + "/" + name; }

  // Compiles the base program with fteqcc into id1/progs.dat.
  void CompileProgram() {
    const std::string qc = dir_ / "qc";
    test::MakeDirs(qc);
    test::WriteFile(qc + "/defs.qc", std::string(kSystemDefs));
    test::WriteFile(qc + "/main.qc", std::string(kProgram));
    test::WriteFile(qc + "/progs.src", std::string("progs.dat\ndefs.qc\nmain.qc\n"));
    ASSERT_EQ(RunShell("cd " + qc + " && timeout 60 fteqcc >fteqcc.out 2>&1 </dev/null"), 0)
        << test::ReadText(qc + "/fteqcc.out");
    const Bytes progs = test::ReadFile(qc + "/progs.dat");
    ASSERT_GE(progs.size(), 8u);
    ASSERT_EQ(static_cast<std::int32_t>(DecodeU32(progs.data() + 4)), kSystemCrc) << "the system definitions are off";
    test::WriteFile(Id1("progs.dat"), progs);
  }

  // Spawns the map in a network of its own and ends after two frames more.
  ServerRun Serve(const std::string& map, bool from_work_directory) {
    const std::string user = dir_ / "user";
    const std::string output = dir_ / ("server-" + map + ".out");
    test::MakeDirs(user);
    std::string server = std::string("exec ") + kServer + " -basedir " + Quake() + " -userdir " + user +
                         " -ip 127.0.0.1 +set net_address_ipv6 ::1 +sv_public 0 +developer 1";
    if (from_work_directory) server += " -game BrlkExec";
    server += " +map " + map + " +wait +wait +quit";
    ServerRun run;
    run.exit_code = RunShell("timeout -k 5 -s INT 30 unshare -n sh -c 'ip link set lo up && " + server +
                             "' </dev/null >" + output + " 2>&1");
    for (const std::string& line : Lines(test::ReadText(output))) {
      (line.rfind(kTag, 0) == 0 ? run.tagged : run.engine).push_back(line);
    }
    return run;
  }
};

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST_F(EngineLoadTest, TheEngineSpawnsARebuiltMapWithItsTextures) {
  if (access(kServer, X_OK) != 0) GTEST_SKIP() << kServer << " is not installed";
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
    std::string engine_text;
    for (const std::string& line : run->engine) engine_text += line + "\n";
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
  std::set<std::string> textures;
  for (const std::string& line : rebuilt.tagged) {
    if (line.rfind("bldosrt-test surface ", 0) == 0) textures.insert(line.substr(line.rfind(' ') + 1));
  }
  EXPECT_EQ(textures, (std::set<std::string>{"*water0", "+0slime", "floor32", "sky1", "wall64"}));
}

}  // namespace
}  // namespace bldosrt
