/*
 * Supplies QuakeC sources for test programs, compiles them with fteqcc and runs the result in a
 * dedicated DarkPlaces server. Both tools go through RunShell with their output sent to a file,
 * which is read back afterwards. ServeMap sorts the server's lines by tag, and
 * ReportedSurfaceTextures picks the texture names out of the tagged ones. Directories, map and
 * game names enter the commands unquoted, so they must hold only characters that SafeForShell
 * accepts.
 */
#include "support/quake_engine.h"

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "support/temp_dir.h"

namespace bldosrt::test {

// The CRC that the compiler writes into progs.dat follows from these definitions, so adding,
// removing or reordering one breaks the match with kQuakeSystemCrc. A program's own definitions
// belong after end_sys_fields.
const char* const kQuakeSystemDefs = R"qc(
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

// Has to be compiled after kQuakeSystemDefs, which declares most of these functions. There is no
// worldspawn here, so a program can bring its own, as kSurfaceReportProgram does.
const char* const kQuakeEntryPoints = R"qc(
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
)qc";

const char* const kSurfaceReportProgram = R"qc(
.string wad;
void(...) bprint = #23;
string(float f) ftos = #26;
float(entity e, float s) getsurfacenumpoints = #434;
string(entity e, float s) getsurfacetexture = #437;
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

std::set<std::string> ReportedSurfaceTextures(const ServerRun& run) {
  std::set<std::string> textures;
  for (const std::string& line : run.tagged) {
    // The space at the end of the prefix keeps out the closing "surfaces" line. The name is what
    // follows the last space, so "bldosrt-test surface 0 wall1" gives "wall1".
    if (line.rfind("bldosrt-test surface ", 0) == 0) textures.insert(line.substr(line.rfind(' ') + 1));
  }
  return textures;
}

// The result of system() is a wait status, not an exit code. A command killed by a signal inside
// the shell usually still counts as a normal exit, with 128 plus the signal number.
int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An empty path passes. The characters are taken as unsigned because isalnum is undefined for
// negative values.
bool SafeForShell(const std::string& path) {
  return std::all_of(path.begin(), path.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.'; });
}

QuakeCBuild CompileQuakeC(const std::string& directory, const std::vector<std::pair<std::string, std::string>>& files) {
  MakeDirs(directory);
  // The first line of progs.src names the output file and the rest are sources in compile order,
  // so the system definitions must come first in `files`.
  std::string list = "progs.dat\n";
  for (const auto& [name, text] : files) {
    WriteFile(directory + "/" + name, text);
    list += name + "\n";
  }
  WriteFile(directory + "/progs.src", list);
  QuakeCBuild build;
  // Output and progs.dat land in `directory` because of the cd. Empty input keeps the compiler
  // from waiting for a key, and after 60 seconds timeout ends it with code 124, which leaves progs
  // empty.
  build.exit_code = RunShell("cd " + directory + " && timeout 60 fteqcc >fteqcc.out 2>&1 </dev/null");
  build.output = ReadText(directory + "/fteqcc.out");
  if (build.exit_code == 0) build.progs = ReadFile(directory + "/progs.dat");
  return build;
}

std::string ServerRun::EngineText() const {
  std::string text;
  for (const std::string& line : engine) text += line + "\n";
  return text;
}

ServerRun ServeMap(const std::string& base_directory, const std::string& scratch, const std::string& map,
                   const std::string& game, const std::string& tag) {
  const std::string user = scratch + "/user";
  // The map is part of the file name, so runs of different maps can share a scratch directory; a
  // repeated map overwrites its earlier output.
  const std::string output = scratch + "/server-" + map + ".out";
  MakeDirs(user);
  std::string server = std::string("exec ") + kDarkplacesServer + " -basedir " + base_directory + " -userdir " + user +
                       " -ip 127.0.0.1 +set net_address_ipv6 ::1 +sv_public 0 +developer 1";
  if (!game.empty()) server += " -game " + game;
  server += " +map " + map + " +wait +wait +quit";
  ServerRun run;
  // The new network namespace starts with its loopback down, so it is brought up before the server
  // binds to it. Through exec the server replaces the shell and receives the interrupt sent after
  // 30 seconds; if it is still running 5 seconds later, it is killed.
  run.exit_code = RunShell("timeout -k 5 -s INT 30 unshare -n sh -c 'ip link set lo up && " + server + "' </dev/null >" +
                           output + " 2>&1");
  std::istringstream in(ReadText(output));
  // The tag counts only at the very start of a line. An empty tag matches every line and leaves
  // `engine` empty.
  for (std::string line; std::getline(in, line);) (line.rfind(tag, 0) == 0 ? run.tagged : run.engine).push_back(line);
  return run;
}

}  // namespace bldosrt::test
