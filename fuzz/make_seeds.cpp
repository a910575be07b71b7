// Writes the seed corpora of the harnesses, made by the fixture builders of the tests: one
// directory per harness under the directory given, each holding a few well-formed inputs that
// reach deep into their reader, for the fuzzer to mutate from.
//   make_seeds DIRECTORY
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/qc_codes.h"
#include "support/bsp_builder.h"
#include "support/description_builder.h"
#include "support/map_builder.h"
#include "support/package_builder.h"
#include "support/progs_builder.h"
#include "support/temp_dir.h"
#include "support/wad_reader.h"

namespace {

using namespace bldosrt;
using namespace bldosrt::test;

// Builds a record tree rather than the flat entity list of a .map file: entities, brushes, groups
// and duplicators nest as children of the worldspawn. A duplicator sits inside a group beside the
// brush, and func_door owns both a brush and a point entity, so a reader has to recurse to reach
// them. MapSeeds and PackageSeeds both use this tree, so a change here alters the seeds of three
// harnesses.
MapRecord SampleWorld() {
  return BrushEntity(Keys({"classname=worldspawn", "wad=old.wad", "message=The castle"}),
                     {BoxBrush({0, 0, 0}, {64, 64, 8}, "WALL"),
                      PointEntity(Keys({"classname=light", "origin=0 0 48", "light=200"})),
                      Group({BoxBrush({0, 0, 8}, {8, 8, 64}, "+0lava"),
                             Duplicator(Keys({"count=3", "angle=90", "origin=32 32 0", "sym=XY", "offset=0 0 8"}))}),
                      BrushEntity(Keys({"classname=func_door", "angle=-1"}),
                                  {BoxBrush({16, 16, 8}, {24, 24, 40}, "door"),
                                   PointEntity(Keys({"classname=info_notnull", "origin=1 2 3"}))})});
}

std::vector<Bytes> MapSeeds() {
  // The second map nests a duplicator with count=8 in a group that a duplicator with count=4 works
  // on in turn, so the copies multiply. The inner offset 0 8 8 equals the depth and height of the
  // 32 by 8 by 8 box, which makes the copies climb as stairs.
  return {MapEntryData("castle", SampleWorld()),
          MapEntryData("stairs", BrushEntity(Keys({"classname=worldspawn"}),
                                             {Group({Group({BoxBrush({0, 0, 0}, {32, 8, 8}, "step"),
                                                            Duplicator(Keys({"count=8", "offset=0 8 8"}))}),
                                                     Duplicator(Keys({"count=4", "offset=64 0 0"}))})}))};
}

// The names match those used elsewhere in the seeds: wall and +0lava also appear in the texture
// list, and +0lava is on a brush of SampleWorld.
Bytes SampleTextureLump() {
  return TextureLumpData({Miptex{"wall", 16, 16, 1}, Miptex{"+0lava", 16, 8, 2}});
}

std::vector<Bytes> BspSeeds() {
  // The first entry carries its texture lump. The other two pass an empty lump and a text of
  // texture names instead, one name per CRLF-ended line.
  return {BspEntryData("castle", SampleLumps(SampleTextureLump())),
          BspEntryData("castle", SampleLumps({}), std::string("wall\r\npkg\r\n\x01\r\n+0lava\r\nsky*")),
          BspEntryData("box", SampleLumps({}), std::string(""))};
}

// BSP files as map tools rebuild them: version 29 with an unused empty slot, BSP2 whose used
// slots are empty, 2PSB with a texture that holds no pixels.
std::vector<Bytes> RebuiltBspSeeds() {
  // The number list says which slots are used: {1, 1} uses only slot 1 and leaves the empty slot 0
  // unused, while {0, 1} uses two slots that are both empty.
  return {MapToolBsp(TextureLumpWithSlots({std::nullopt, Miptex{"city4_6"}}), {1, 1}),
          MapToolBsp(TextureLumpWithSlots({std::nullopt, std::nullopt}), {0, 1}, kBsp2Version),
          MapToolBsp(TextureLumpWithSlots({Miptex{"sky4", 0, 0}}), {0}, k2psbVersion)};
}

std::vector<Bytes> PakSeeds() {
  // The two archives spell the program's name in different case, and pak_lookup_fuzz asks for both
  // spellings. The first also holds maps/e1m1.bsp, the third name that harness looks up.
  return {PakArchive({{"progs.dat", ToBytes("progs")}, {"maps/e1m1.bsp", QuakeMapBsp(SampleTextureLump())}}),
          PakArchive({{"gfx/palette.lmp", Bytes(768, 7)}, {"PROGS.DAT", ToBytes("other")}})};
}

std::vector<Bytes> TextureListSeeds() {
  return {TextureListFile({"+0lava=e1m1", "+1lava=e1m1", "pkg=\\temp\\tex1.tmp", "sky=e1m1", "wall=e1m1"}),
          TextureListFile({"a=b"}, 4), TextureListFile({})};
}

std::vector<Bytes> DescriptionSeeds() {
  // The strings are the four blocks of a description entry, in order. The backslashes of the rich
  // text are doubled because a single \b in a C++ literal is a backspace character, not RTF's bold
  // switch.
  return {DescriptionData({"Title=The castle\r\nAuthor=Someone\r\nSP=yes\r\nD=no\r\nDS=\r\nQC=yes",
                           EditorRichText("Hello, a level with {\\b bold} words", "World"),
                           "None known.", "Thanks to everyone who tested it."}),
          DescriptionData({"", "{\\rtf1 plain}", "", ""})};
}

// A small base program with globals, fields, a builtin and an ordinary function.
Bytes SampleProgs() {
  ProgsBuilder base;
  base.Global("self", qc_type::kEntity);
  base.Global("time", qc_type::kFloat);
  base.Global("v_forward", qc_type::kVector, {0, 0, 0});
  // Defines a second name at a given offset; it differs from self only in case, so a case-blind
  // name lookup meets both.
  base.DefineAt("SELF", qc_type::kEntity, 28);
  base.Field("health", qc_type::kFloat);
  base.Field("origin", qc_type::kVector);
  // 23 is the number of bprint among Quake's builtin functions, so this one has no body of its
  // own, unlike W_WeaponFrame below.
  base.Function("bprint", {1}, 23);
  base.Function("W_WeaponFrame");
  base.EntityFields(12);
  return base.Build();
}

// The sample program, and one whose lumps lie in another order (strings first).
std::vector<Bytes> ProgsSeeds() {
  ProgsBuilder other;
  other.Global("a", qc_type::kFloat);
  // The list is a permutation of the six lumps in header order: 4 is strings, after statements,
  // global definitions, field definitions and functions. Strings thus come first in the file, and
  // globals (5) stay last.
  return {SampleProgs(), other.Build({4, 0, 1, 2, 3, 5})};
}

// Each patch leans on a different part of the language: expressions, loops and inherited() in the
// first, frame macros and a state function in the second, BIND and AUTOEXEC lines in the third. In
// the third, \x01 is one byte only because the v of void is no hex digit; a following digit or
// letter from a to f would be drawn into the escape.
std::vector<Bytes> PatchSeeds() {
  return {ToBytes("float counter;\r\n.float armor;\r\nvector v = '1 2 3';\r\n"
                  "void() PlayerPreThink = {\r\n  local float x;\r\n  x = self.health * 2 + counter;\r\n"
                  "  if (x >= 10 && !(x == 12)) { counter = counter + 1; } else counter = 0;\r\n"
                  "  while (x > 0) x = x - 1;\r\n  do { x = x + 1; } while (x < 3);\r\n"
                  "  inherited();\r\n};\r\n"),
          ToBytes("$frame stand1 stand2\r\nvoid() Stand = [ $stand1, Stand ] { self.nextthink = time + 0.1; };\r\n"
                  "float(float a, float b) Max = { if (a > b) return a; return b; };\r\n"),
          ToBytes("void() Foo = { bprint(\"foo\\n\"); };\r\nBIND \"f\", \"Foo it\", Foo;\r\n"
                  "AUTOEXEC \"echo a; \", Foo, \"; echo b\";\x01void(float on) Bar = { };\r\n"
                  "Bind \"MOUSE2\", \"Bar while held\", Bar;")};
}

// The entries refer to one another: the BSP entry names the texture pkg, which the textures entry
// defines. PackageSeeds picks seeds by index, so reordering DescriptionSeeds, PatchSeeds or
// MapSeeds changes what these packages hold.
std::vector<Bytes> PackageSeeds() {
  const Bytes castle = PackageBuilder()
                           .Add("textures", EntryType::kTextureDef, TextureLumpData({Miptex{"pkg", 8, 8, 3}}))
                           .Add("readme", EntryType::kFileDef, FileDefData("Welcome.\r\n", "castle/readme.txt"))
                           .Add("progs", EntryType::kFileDef, FileDefData("progs", "progs.dat 150"))
                           .Add("castle", EntryType::kMap, MapEntryData("castle", SampleWorld()))
                           .Add("castle", EntryType::kBspFile, BspEntryData("castle", SampleLumps({}), "pkg"))
                           .Add("description", EntryType::kDescription, DescriptionSeeds()[0])
                           .Add("patch", EntryType::kQuakeCPatch, PatchSeeds()[0])
                           .Add("sound", EntryType::kTextureLink, ToBytes("x"))
                           .Add("more", EntryType::kFileLink, FileLinkData("more"))
                           .Build();
  // Index 1 is the stairs map, so here the directory name (map) differs from the name within the
  // entry's data (stairs).
  return {castle, PackageBuilder().Add("map", EntryType::kMap, MapSeeds()[1]).Build()};
}

std::vector<Bytes> MapSourceSeeds() {
  // Six planes of three points each, in pairs: x = 0 and 64, y = 0 and 64, z = 0 and 64. The order
  // of the points sets which way a face looks, so swapping two of them turns that face around.
  const std::string box =
      "{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) wall 0 0 0 1 1\n( 64 64 64 ) ( 64 64 65 ) ( 64 65 64 ) wall 0 0 0 1 1\n"
      "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) wall 0 0 0 1 1\n( 64 64 64 ) ( 65 64 64 ) ( 64 64 65 ) wall 0 0 0 1 1\n"
      "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) wall 0 0 0 1 1\n( 64 64 64 ) ( 64 65 64 ) ( 65 64 64 ) wall 0 0 0 1 1\n}\n";
  // Faces in the Valve 220 layout: two bracketed texture axes, each with its offset as fourth
  // number, then rotation and the two scales. The second face has a slanted axis, offset 8,
  // rotation 45 and scale 0.5.
  const std::string valve =
      "{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) a [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
      "( 64 64 64 ) ( 64 64 65 ) ( 64 65 64 ) a [ 0.7 0.7 0 8 ] [ 0 0 -1 0 ] 45 0.5 1\n"
      "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) a [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1\n"
      "( 64 64 64 ) ( 65 64 64 ) ( 64 64 65 ) a [ 1 0 0 0 ] [ 0.5 0 -1 0 ] 0 1 1\n"
      "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) a [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n"
      "( 64 64 64 ) ( 128 64 96 ) ( 65 64 64 ) a [ 1 0 0.5 0 ] [ 0 -1 0 0 ] 0 -1 1\n}\n";
  // The second text mixes both face layouts in one file, Valve faces in the worldspawn and
  // standard ones in func_door, and has escaped quotes inside a value.
  return {ToBytes("// Game: Quake\n{\n\"classname\" \"worldspawn\"\n\"wad\" \"a.wad\"\n" + box +
                  "}\n{\n\"classname\" \"light\"\n\"origin\" \"8 8 8\"\n}\n"),
          ToBytes("{\n\"mapversion\" \"220\"\n\"classname\" \"worldspawn\"\n\"message\" \"a \\\"b\\\"\"\n" +
                  valve + "}\n{\n\"classname\" \"func_door\"\n\"_tb_group\" \"1\"\n" + box + "}\n")};
}

// The first text has CRLF line ends, rulers, aligned columns and a continued description with a
// line of spaces only. Its lone brace is RTF syntax, so it must be carried through packing as
// plain text. The second has bare LF, loose spacing and a description that starts on the line
// after its label.
std::vector<Bytes> DescriptionSourceSeeds() {
  return {ToBytes("================================================================\r\n"
                  "Title                   : The castle\r\n"
                  "Description             : A keep by the sea, { with a lone brace\r\n"
                  "                          and a second line.\r\n"
                  "                          \r\n"
                  "================================================================\r\n\r\n"
                  "* Play Information *\r\n\r\n"
                  "Single Player           : yes\r\n"
                  "Known Bugs              : None\r\n"
                  "Build Time              : 2 hours\r\n\r\n"
                  "Comments                : x\r\n"),
          ToBytes("Title : Keep\nAdditional Credits to   : someone\nDescription :\n  text\n\nBase: x\n")};
}

// A WAD of textures and compiled maps, for the packer's binary inputs.
std::vector<Bytes> PackInputSeeds() {
  // pack_inputs_fuzz gives every input to both the WAD and the BSP reader. The second seed has an
  // empty slot between two textures, the third a texture lump without textures.
  return {WadFileData({Miptex{"brick", 16, 16, 3}, Miptex{"+0lava", 16, 8, 5}}),
          QuakeMapBsp(TextureLumpWithSlots({Miptex{"wall", 16, 16, 1}, std::nullopt, Miptex{"sky", 32, 16, 4}})),
          QuakeMapBsp(TextureLumpData({}))};
}

void WriteSeeds(const std::string& directory, const std::string& harness, const std::vector<Bytes>& seeds) {
  const std::string at = directory + "/" + harness;
  MakeDirs(at);
  // Names count from 1, so element 0 becomes seed-1. They are the same on every run, and nothing
  // here deletes files: after a list shrinks, its old higher-numbered seeds stay in the directory.
  for (std::size_t i = 0; i < seeds.size(); ++i) WriteFile(at + "/seed-" + std::to_string(i + 1), seeds[i]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];
  // The second argument is a plain string that the compiler can't check against the harness names;
  // a misspelt one just fills a directory of that name.
  WriteSeeds(directory, "package_fuzz", PackageSeeds());
  WriteSeeds(directory, "listing_fuzz", PackageSeeds());
  WriteSeeds(directory, "map_reader_fuzz", MapSeeds());
  WriteSeeds(directory, "bsp_rebuild_fuzz", BspSeeds());
  WriteSeeds(directory, "pak_lookup_fuzz", PakSeeds());
  WriteSeeds(directory, "rebuilt_textures_fuzz", RebuiltBspSeeds());
  WriteSeeds(directory, "texture_list_fuzz", TextureListSeeds());
  WriteSeeds(directory, "description_fuzz", DescriptionSeeds());
  WriteSeeds(directory, "progs_fuzz", ProgsSeeds());
  WriteSeeds(directory, "patch_compiler_fuzz", PatchSeeds());
  WriteSeeds(directory, "map_source_fuzz", MapSourceSeeds());
  WriteSeeds(directory, "description_source_fuzz", DescriptionSourceSeeds());
  WriteSeeds(directory, "pack_inputs_fuzz", PackInputSeeds());
  return 0;
}
