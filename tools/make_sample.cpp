// make_sample DIR writes the sample that `make demo` runs into DIR, made from nothing outside the
// project (its compiled tower is the room of tests/fixtures/box.bsp): a Quake directory whose
// id1/pak0.pak holds one of Quake's maps and a small base progs.dat, with a stand-in engine; a tool directory of stand-in map tools; BL.BAT; the BLDOSRT.TEX made from that
// Quake directory; and the level castle.blx with the armoury.blx it links, which between them hold
// every kind of entry the run-time handles. `bl castle` in it plays the whole loop: the stand-ins
// say what they would do.
//
// make_sample --windows PROGRAMS DIR writes the same sample for the Windows programs under wine:
// bldosrt.exe, bldosrt-texture-list.exe and bldosrt-lookup.exe from the Windows build PROGRAMS
// beside the real dist/windows/BL.BAT, and the stand-ins that build made (PROGRAMS/standins/) as
// quake.exe, qbsp.exe, vis.exe and light.exe. `wine cmd /c BL.BAT castle` in it plays the whole loop.
#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/bsp_builder.h"
#include "support/description_builder.h"
#include "support/map_builder.h"
#include "support/package_builder.h"
#include "support/progs_builder.h"
#include "support/wad_reader.h"
#include "textures/texture_list_maker.h"

using namespace bldosrt;
using namespace bldosrt::test;

namespace {

// The castle: a closed room of stone on a floor of one of Quake's own textures, with a moat of
// Quake's water, a light and a start; a ring of four pillars that a duplicator copies from one;
// and two brush entities, a gate of stone and a torch whose flames are animated.
MapRecord CastleWorld() {
  std::vector<MapRecord> world = {
      BoxBrush({-128, -256, -16}, {256, 256, 0}, "ground1_6"),   BoxBrush({-256, -256, -32}, {-128, 256, -16}, "ground1_6"),
      BoxBrush({-256, -256, -16}, {-128, 256, 0}, "*water0"),    BoxBrush({-256, -256, 256}, {256, 256, 272}, "stone1"),
      BoxBrush({-272, -256, -32}, {-256, 256, 256}, "stone1"),   BoxBrush({256, -256, 0}, {272, 256, 256}, "stone1"),
      BoxBrush({-256, -272, -32}, {256, -256, 256}, "stone1"),   BoxBrush({-256, 256, -32}, {256, 272, 256}, "stone1"),
  };
  world.push_back(PointEntity(Keys({"classname=info_player_start", "origin=0 0 24"})));
  world.push_back(PointEntity(Keys({"classname=light", "origin=0 0 200", "light=300"})));
  world.push_back(Group({Duplicator(Keys({"count=3", "angle=90"})), BoxBrush({96, -16, 0}, {128, 16, 128}, "stone1")},
                        Keys({"name=pillars"})));
  world.push_back(BrushEntity(Keys({"classname=func_door", "angle=-1", "targetname=gate"}),
                              {BoxBrush({248, -64, 0}, {256, 64, 128}, "wall14_5")}));
  world.push_back(BrushEntity(Keys({"classname=func_wall", "targetname=torch"}),
                              {BoxBrush({-8, 240, 96}, {8, 256, 128}, "+0flame")}));
  return BrushEntity(Keys({"classname=worldspawn", "message=The Castle", "worldtype=2"}), std::move(world));
}

// The tower comes compiled: a room that qbsp, vis and light made (the project's box.bsp), whose
// BSP carries only the names of its textures, which the run-time puts back into the texture lump.
// The names follow the room's texture slots (floor, ceiling of sky, walls, a block, water): one of
// them the package's stone, the others Quake's.
Bytes TowerBspEntry() {
  const Bytes room = ReadFile(std::string(BLDOSRT_SOURCE_DIR) + "/tests/fixtures/box.bsp");
  return BspEntryData("tower", ReadBspImage(room), "ground1_6\r\nsky4\r\nstone1\r\nwall14_5\r\n*water0\r\n");
}

// The castle's QuakeC: a greeting that runs before the base program's own ClientConnect, and two
// keys, one held down for the lantern and one that says where the player is.
constexpr const char* kCastlePatch =
    "// The castle's own QuakeC.\r\n"
    "void() ClientConnect = {\r\n"
    "  bprint(\"Welcome to the castle!\\n\");\r\n"
    "  inherited();\r\n"
    "};\r\n"
    "void(float on) Lantern = {\r\n"
    "  if (on) bprint(\"The lantern is lit.\\n\");\r\n"
    "  else bprint(\"The lantern goes out.\\n\");\r\n"
    "};\r\n"
    "void() WhereAmI = { bprint(\"You stand in the keep.\\n\"); };\r\n"
    "BIND \"l\", \"Lantern while held\", Lantern;\r\n"
    "BIND \"F5\", \"Where am I\", WhereAmI;\r\n";

// Quake's program as far as the patch needs it: the usual globals and fields (self and the
// player's impulse among them), bprint, W_WeaponFrame (which the key dispatcher replaces), and the
// functions the engine calls, ClientConnect among them (which the patch replaces).
Bytes BaseProgram() {
  ProgsBuilder base = QuakeLikeBase();
  for (const char* name : {"main", "StartFrame", "PlayerPostThink", "ClientKill", "ClientConnect", "PutClientInServer",
                           "ClientDisconnect", "SetNewParms", "SetChangeParms", "worldspawn", "info_player_start",
                           "light", "func_door", "func_wall"}) {
    base.Function(name);
  }
  return base.Build();
}

// The sample's one map of Quake's own: a few of Quake's texture names, with pixels of their own.
Bytes QuakeStartMap() {
  return QuakeMapBsp(TextureLumpData({Miptex{"ground1_6", 16, 16, 60}, Miptex{"wall14_5", 16, 16, 80},
                                      Miptex{"*water0", 16, 16, 120}, Miptex{"sky4", 32, 16, 200}}));
}

// A stand-in for a program that the run leads to: a script that says what the real one would do.
void WriteProgram(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

void WriteStandIns(const std::string& quake, const std::string& tools) {
  WriteProgram(quake + "/quake",
               "echo \"quake (stand-in): would start $*\"\n"
               "[ -f BrlkExec/BrlkExec.cfg ] || exit 0\n"
               "tr -d '\\r' < BrlkExec/BrlkExec.cfg | sed 's/^/quake (stand-in): BrlkExec.cfg: /'\n");
  WriteProgram(tools + "/qbsp", "echo \"qbsp (stand-in): would compile $1 into ${1%.map}.bsp\"\n");
  WriteProgram(tools + "/vis", "echo \"vis (stand-in): would compute what can be seen from where in $1.bsp\"\n");
  WriteProgram(tools + "/light", "echo \"light (stand-in): would light $1.bsp\"\n");
}

// The Windows sample's programs: the run-time, the texture lister and the lookup beside BL.BAT,
// and the stand-ins made by the Windows build.
void CopyWindowsPrograms(const std::string& programs, const std::string& root, const std::string& quake,
                         const std::string& tools) {
  namespace fs = std::filesystem;
  const auto copy = [](const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  };
  copy(programs + "/bldosrt.exe", root + "/bldosrt.exe");
  copy(programs + "/bldosrt-texture-list.exe", root + "/bldosrt-texture-list.exe");
  copy(programs + "/bldosrt-lookup.exe", root + "/bldosrt-lookup.exe");
  copy(programs + "/standins/quake.exe", quake + "/quake.exe");
  for (const char* tool : {"qbsp", "vis", "light"}) {
    copy(programs + "/standins/" + tool + ".exe", tools + "/" + tool + ".exe");
  }
}

// A host directory as the Windows programs under wine name it: on the drive Z:, which holds the
// whole host file system.
std::string WineDirectory(const std::string& host) {
  std::string name = "Z:" + host;
  for (char& c : name) c = c == '/' ? '\\' : c;
  return name;
}

// The shipped BL.BAT with its two settings naming the sample's directories.
std::string WindowsBatch(const std::string& quake, const std::string& tools) {
  const std::string shipped = ReadText(std::string(BLDOSRT_SOURCE_DIR) + "/dist/windows/BL.BAT");
  std::string batch;
  std::size_t start = 0;
  while (start < shipped.size()) {
    std::size_t end = shipped.find('\n', start);
    end = end == std::string::npos ? shipped.size() : end + 1;
    const std::string line = shipped.substr(start, end - start);
    if (line.starts_with("set \"QUAKE=")) {
      batch += "set \"QUAKE=" + WineDirectory(quake) + "\"\r\n";
    } else if (line.starts_with("set \"TOOLDIR=")) {
      batch += "set \"TOOLDIR=" + WineDirectory(tools) + "\"\r\n";
    } else {
      batch += line;
    }
    start = end;
  }
  return batch;
}

void WriteCastle(const std::string& root) {
  const DescriptionTexts description{
      "Title=The Castle\r\nFileName=castle.bsp\r\nAuthor=A. Builder\r\nSP=yes\r\nC=yes\r\nQC=yes\r\n"
      "Base=None\r\nEditors=Brimlock\r\nBuildTime=2 hours",
      EditorRichText("A small keep with a \\b moat\\b0 , a gate and a torch, made to show what the run-time does.",
                     "Bring a lantern: hold \\i L\\i0  in the dark, and press F5 when lost."),
      "None known.", "Thanks to everybody who tried it."};
  PackageBuilder()
      .Add("castle", EntryType::kDescription, DescriptionData(description))
      .Add("stone", EntryType::kTextureDef, TextureLumpData({Miptex{"stone1", 16, 16, 7}}))
      .Add("readme", EntryType::kFileDef, FileDefData("Welcome to the castle.\r\n", "castle/readme.txt"))
      .Add("castle", EntryType::kMap, MapEntryData("castle", CastleWorld()))
      .Add("tower", EntryType::kBspFile, TowerBspEntry())
      .Add("castle", EntryType::kQuakeCPatch, ToBytes(kCastlePatch))
      .Add("armoury", EntryType::kFileLink, FileLinkData("armoury"))
      .WriteTo(root + "/castle.blx");
  // The linked package: the torch's three frames of flame, and a file of its own.
  PackageBuilder()
      .Add("flames", EntryType::kTextureDef,
           TextureLumpData({Miptex{"+0flame", 16, 16, 20}, Miptex{"+1flame", 16, 16, 24}, Miptex{"+2flame", 16, 16, 28}}))
      .Add("inventory", EntryType::kFileDef, FileDefData("One lantern, one key.\r\n", "castle/inventory.txt"))
      .WriteTo(root + "/armoury.blx");
}

// A face line of a Valve 220 .map as TrenchBroom writes it: three points whose normal is e1 x e2
// from p, the texture, the base axes of the face's plane, no rotation and scale 1.
std::string ValveFace(const Vector3& p, const Vector3& e1, const Vector3& e2, const char* texture, const char* axes) {
  const auto point = [](const Vector3& v) {
    return "( " + std::to_string(static_cast<int>(v.x)) + " " + std::to_string(static_cast<int>(v.y)) + " " +
           std::to_string(static_cast<int>(v.z)) + " )";
  };
  const Vector3 p0{p.x + e1.x, p.y + e1.y, p.z + e1.z};
  const Vector3 p2{p.x + e2.x, p.y + e2.y, p.z + e2.z};
  return point(p0) + " " + point(p) + " " + point(p2) + " " + texture + " " + axes + " 0 1 1\n";
}

// A box brush of six faces: the walls in one texture, its top and bottom in others.
std::string ValveBox(const Vector3& lo, const Vector3& hi, const char* wall, const char* top, const char* bottom) {
  const Vector3 x{64, 0, 0}, y{0, 64, 0}, z{0, 0, 64};
  return "{\n" + ValveFace({hi.x, lo.y, lo.z}, y, z, wall, "[ 0 1 0 0 ] [ 0 0 -1 0 ]") +
         ValveFace({lo.x, lo.y, lo.z}, z, y, wall, "[ 0 1 0 0 ] [ 0 0 -1 0 ]") +
         ValveFace({lo.x, hi.y, lo.z}, z, x, wall, "[ 1 0 0 0 ] [ 0 0 -1 0 ]") +
         ValveFace({lo.x, lo.y, lo.z}, x, z, wall, "[ 1 0 0 0 ] [ 0 0 -1 0 ]") +
         ValveFace({lo.x, lo.y, hi.z}, x, y, top, "[ 1 0 0 0 ] [ 0 -1 0 0 ]") +
         ValveFace({lo.x, lo.y, lo.z}, y, x, bottom, "[ 1 0 0 0 ] [ 0 -1 0 0 ]") + "}\n";
}

// The keep as a mapper's TrenchBroom saves it: a room of brick walls on Quake's ground, a pool of
// the mapper's own animated lava, a light and a start.
std::string KeepMap() {
  std::string map =
      "// Game: Quake\n// Format: Valve\n// entity 0\n{\n\"mapversion\" \"220\"\n\"classname\" \"worldspawn\"\n"
      "\"wad\" \"keep.wad\"\n\"message\" \"The Keep\"\n\"_tb_textures\" \"textures\"\n";
  map += ValveBox({-192, -192, -16}, {192, 192, 0}, "ground1_6", "ground1_6", "ground1_6");
  map += ValveBox({-192, -192, 192}, {192, 192, 208}, "brick1", "sky4", "brick1");
  map += ValveBox({-208, -192, -16}, {-192, 192, 208}, "brick1", "brick1", "brick1");
  map += ValveBox({192, -192, -16}, {208, 192, 208}, "brick1", "brick1", "brick1");
  map += ValveBox({-192, -208, -16}, {192, -192, 208}, "brick1", "brick1", "brick1");
  map += ValveBox({-192, 192, -16}, {192, 208, 208}, "brick1", "brick1", "brick1");
  map += ValveBox({64, 64, 0}, {160, 160, 8}, "+0lava", "+0lava", "+0lava");
  map += "}\n// entity 1\n{\n\"classname\" \"info_player_start\"\n\"origin\" \"-128 -128 24\"\n\"angle\" \"45\"\n}\n"
         "// entity 2\n{\n\"classname\" \"light\"\n\"origin\" \"0 0 160\"\n\"light\" \"250\"\n}\n";
  return map;
}

constexpr const char* kKeepPatch =
    "// The keep's QuakeC: a key that says where the player stands.\n"
    "void() WhereAmI = { bprint(\"You stand in the keep.\\n\"); };\n"
    "BIND \"F6\", \"Where am I\", WhereAmI;\n";

constexpr const char* kKeepDescription =
    "================================================================\n"
    "Title                   : The Keep\n"
    "Filename                : keep.bsp\n"
    "Author                  : A. Mapper\n"
    "Email Address           : \n"
    "Description             : A room of brick round a pool of lava, made in\n"
    "                          TrenchBroom and packed with bldosrt-pack.\n"
    "================================================================\n"
    "\n"
    "* Play Information *\n"
    "\n"
    "Single Player           : yes\n"
    "Cooperative             : No\n"
    "Deathmatch              : No\n"
    "Difficulty Settings     : No\n"
    "New Sounds              : No\n"
    "New Graphics            : No\n"
    "New Music               : No\n"
    "Demos Replaced          : No\n"
    "QuakeC Patches          : yes\n"
    "\n"
    "* Construction *\n"
    "\n"
    "Base                    : None\n"
    "Editor(s) used          : TrenchBroom\n"
    "Known Bugs              : None.\n"
    "Build Time              : 1 hour\n";

// The second sample: a mapper's folder as it stands before packing, a .map, the WAD of the
// textures that Quake lacks, a .qc and a .txt. `make demo` packs it with bldosrt-pack and plays it.
void WriteMapperFolder(const std::string& root) {
  const std::string folder = root + "/mapper";
  mkdir(folder.c_str(), 0777);
  WriteFile(folder + "/keep.map", KeepMap());
  WriteFile(folder + "/keep.wad",
            WadFileData({Miptex{"brick1", 16, 16, 90}, Miptex{"+0lava", 16, 16, 130}, Miptex{"+1lava", 16, 16, 140},
                         Miptex{"+2lava", 16, 16, 150}, Miptex{"unused", 16, 16, 160}}));
  WriteFile(folder + "/keep.qc", kKeepPatch);
  WriteFile(folder + "/keep.txt", kKeepDescription);
}

constexpr const char* kUsage =
    "Usage: make_sample DIRECTORY\n"
    "       make_sample --windows PROGRAMS DIRECTORY\n"
    "Writes the sample that `bl castle` plays into DIRECTORY (made if missing): a Quake directory,\n"
    "a tool directory, BL.BAT, BLDOSRT.TEX and the level castle.blx. With --windows, the sample\n"
    "for the Windows programs of the build PROGRAMS under wine.\n";

// What the command line asks for: the sample's directory and, for the Windows sample, the build
// that holds its programs; nothing when it names no directory, more than one, or an option it
// does not know.
struct Request {
  std::string directory;
  std::string windows_programs;
};

std::optional<Request> ReadRequest(const std::vector<std::string>& arguments) {
  Request request;
  std::size_t next = 0;
  if (!arguments.empty() && arguments[0] == "--windows") {
    if (arguments.size() < 2) return std::nullopt;
    request.windows_programs = arguments[1];
    next = 2;
  }
  if (arguments.size() != next + 1) return std::nullopt;
  request.directory = arguments[next];
  // A directory named like an option is taken for a mistyped option, never written into.
  const auto named_like_an_option = [](const std::string& word) { return word.empty() || word[0] == '-'; };
  if (named_like_an_option(request.directory)) return std::nullopt;
  if (next == 2 && named_like_an_option(request.windows_programs)) return std::nullopt;
  return request;
}

void WriteSample(const Request& request) {
  std::filesystem::create_directories(request.directory);
  // BL.BAT names the directories in full, since the program runs from the sample directory.
  const std::string root = std::filesystem::absolute(request.directory).lexically_normal().string();
  const std::string quake = root + "/quake";
  const std::string tools = root + "/tools";
  for (const std::string& dir : {quake + "/id1", tools}) std::filesystem::create_directories(dir);
  if (request.windows_programs.empty()) {
    WriteStandIns(quake, tools);
    WriteFile(root + "/BL.BAT", "@echo off\r\nset QUAKE=" + quake + "\r\nset TOOLDIR=" + tools + "\r\n");
  } else {
    CopyWindowsPrograms(request.windows_programs, root, quake, tools);
    WriteFile(root + "/BL.BAT", WindowsBatch(quake, tools));
  }
  WriteFile(quake + "/id1/pak0.pak", PakArchive({{"progs.dat", BaseProgram()}, {"maps/start.bsp", QuakeStartMap()}}));
  WriteFile(root + "/BLDOSRT~.BAT", "@echo off\r\n");
  // The list a player's own set-up makes, as `bl` makes it when BLDOSRT.TEX is missing.
  WriteTextureListFile(MakeTextureList(quake).list, root + "/BLDOSRT.TEX");
  WriteCastle(root);
  if (request.windows_programs.empty()) WriteMapperFolder(root);
  std::printf("sample written to %s\n", root.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && arguments[0] == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::optional<Request> request = ReadRequest(arguments);
  if (!request) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    WriteSample(*request);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_sample: %s\n", error.what());
    return 1;
  }
  return 0;
}
