// Writes the sample that `make demo` runs: a Quake directory, BL.BAT, BLDOSRT.TEX and a small
// package, all made here from nothing outside the project.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/description_builder.h"
#include "support/map_builder.h"
#include "support/package_builder.h"

using namespace bldosrt;
using namespace bldosrt::test;

// A closed room of stone with a light and a start, and a ring of four pillars that a duplicator
// copies from one.
MapRecord CastleWorld() {
  std::vector<MapRecord> walls = {
      BoxBrush({-256, -256, -16}, {256, 256, 0}, "stone1"),   BoxBrush({-256, -256, 256}, {256, 256, 272}, "stone1"),
      BoxBrush({-272, -256, 0}, {-256, 256, 256}, "stone1"),  BoxBrush({256, -256, 0}, {272, 256, 256}, "stone1"),
      BoxBrush({-256, -272, 0}, {256, -256, 256}, "stone1"),  BoxBrush({-256, 256, 0}, {256, 272, 256}, "stone1"),
  };
  walls.push_back(PointEntity(Keys({"classname=info_player_start", "origin=0 0 24"})));
  walls.push_back(PointEntity(Keys({"classname=light", "origin=0 0 200", "light=300"})));
  walls.push_back(Group({Duplicator(Keys({"count=3", "angle=90"})), BoxBrush({96, -16, 0}, {128, 16, 128}, "stone1")}));
  return BrushEntity(Keys({"classname=worldspawn", "message=The Castle"}), std::move(walls));
}

int main(int argc, char** argv) {
  const std::string given = argc > 1 ? argv[1] : "build/sample";
  mkdir(given.c_str(), 0777);
  // BL.BAT names the directories in full, since the program runs from the sample directory.
  const std::string root = std::filesystem::absolute(given).lexically_normal().string();
  const std::string quake = root + "/quake";
  const std::string tools = root + "/tools";
  for (const std::string& dir : {root, quake, quake + "/id1", tools}) mkdir(dir.c_str(), 0777);
  // Stand-ins for the engine and the map tools: the run only checks that they are there.
  for (const std::string& program : {quake + "/quake", tools + "/qbsp"}) {
    WriteFile(program, "#!/bin/sh\necho \"$0 $*\"\n");
    chmod(program.c_str(), 0755);
  }
  WriteFile(root + "/BL.BAT", "@echo off\r\nset QUAKE=" + quake + "\r\nset TOOLDIR=" + tools + "\r\n");
  WriteFile(root + "/BLDOSRT~.BAT", "@echo off\r\n");
  WriteFile(root + "/BLDOSRT.TEX", TextureListFile({}));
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
