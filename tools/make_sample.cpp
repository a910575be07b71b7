// Writes the sample that `make demo` runs: a Quake directory with one of Quake's maps in its
// id1/pak0.pak and a stand-in engine, a tool directory of stand-in map tools, BL.BAT, the
// BLDOSRT.TEX made from that Quake directory, and a small package, all made here from nothing
// outside the project. `bl castle` in it plays the whole loop: the stand-ins say what they would do.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/bsp_builder.h"
#include "support/description_builder.h"
#include "support/map_builder.h"
#include "support/package_builder.h"
#include "textures/texture_list_maker.h"

using namespace bldosrt;
using namespace bldosrt::test;

// A closed room of stone on a floor of one of Quake's own textures, with a light and a start, and
// a ring of four pillars that a duplicator copies from one.
MapRecord CastleWorld() {
  std::vector<MapRecord> walls = {
      BoxBrush({-256, -256, -16}, {256, 256, 0}, "ground1_6"),   BoxBrush({-256, -256, 256}, {256, 256, 272}, "stone1"),
      BoxBrush({-272, -256, 0}, {-256, 256, 256}, "stone1"),  BoxBrush({256, -256, 0}, {272, 256, 256}, "stone1"),
      BoxBrush({-256, -272, 0}, {256, -256, 256}, "stone1"),  BoxBrush({-256, 256, 0}, {256, 272, 256}, "stone1"),
  };
  walls.push_back(PointEntity(Keys({"classname=info_player_start", "origin=0 0 24"})));
  walls.push_back(PointEntity(Keys({"classname=light", "origin=0 0 200", "light=300"})));
  walls.push_back(Group({Duplicator(Keys({"count=3", "angle=90"})), BoxBrush({96, -16, 0}, {128, 16, 128}, "stone1")}));
  return BrushEntity(Keys({"classname=worldspawn", "message=The Castle"}), std::move(walls));
}

// A stand-in for a program that the run leads to: it says what the real one would do.
void WriteProgram(const std::string& path, const std::string& name, const std::string& would) {
  WriteFile(path, "#!/bin/sh\necho \"" + name + " (stand-in): " + would + "\"\n");
  chmod(path.c_str(), 0755);
}

// The sample's one map of Quake's own: a few of Quake's texture names, with pixels of their own.
Bytes QuakeStartMap() {
  return QuakeMapBsp(TextureLumpData({Miptex{"ground1_6", 16, 16, 60}, Miptex{"wall14_5", 16, 16, 80},
                                      Miptex{"*water0", 16, 16, 120}, Miptex{"sky4", 32, 16, 200}}));
}

int main(int argc, char** argv) {
  const std::string given = argc > 1 ? argv[1] : "build/sample";
  mkdir(given.c_str(), 0777);
  // BL.BAT names the directories in full, since the program runs from the sample directory.
  const std::string root = std::filesystem::absolute(given).lexically_normal().string();
  const std::string quake = root + "/quake";
  const std::string tools = root + "/tools";
  for (const std::string& dir : {root, quake, quake + "/id1", tools}) mkdir(dir.c_str(), 0777);
  WriteProgram(quake + "/quake", "quake", "would start Quake with $*");
  WriteProgram(tools + "/qbsp", "qbsp", "would compile $1 into ${1%.map}.bsp");
  WriteProgram(tools + "/vis", "vis", "would compute what can be seen from where in $1.bsp");
  WriteProgram(tools + "/light", "light", "would light $1.bsp");
  WriteFile(quake + "/id1/pak0.pak", PakArchive({{"maps/start.bsp", QuakeStartMap()}}));
  WriteFile(root + "/BL.BAT", "@echo off\r\nset QUAKE=" + quake + "\r\nset TOOLDIR=" + tools + "\r\n");
  WriteFile(root + "/BLDOSRT~.BAT", "@echo off\r\n");
  // The list a player's own set-up makes, as `bl` makes it when BLDOSRT.TEX is missing.
  WriteTextureListFile(MakeTextureList(quake).list, root + "/BLDOSRT.TEX");
  const DescriptionTexts description{
      "Title=The Castle\r\nFileName=castle.bsp\r\nAuthor=A. Builder\r\nSP=yes\r\nC=yes\r\nBuildTime=2 hours",
      EditorRichText("A small keep with a moat, made to show what the run-time does.", "Bring a lantern."),
      "None known.", "Thanks to everybody who tried it."};
  PackageBuilder()
      .Add("castle", EntryType::kDescription, DescriptionData(description))
      .Add("stone", EntryType::kTextureDef, TextureLumpData({Miptex{"stone1", 16, 16, 7}}))
      .Add("readme", EntryType::kFileDef, FileDefData("Welcome to the castle.\r\n", "castle/readme.txt"))
      .Add("castle", EntryType::kMap, MapEntryData("castle", CastleWorld()))
      .WriteTo(root + "/castle.blx");
  std::printf("sample written to %s\n", root.c_str());
  return 0;
}
