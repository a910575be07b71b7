#pragma once

// bl run as a player runs it, with stand-ins for everything it starts: a player's directory
// holding BL.BAT and castle.blx, a Quake directory whose id1/PAK0.PAK holds two maps, an engine
// and map tools that record how they were called, and a run-time stand-in in bin/ that appends
// a given exit line (with the real texture-list maker beside it). bl sees a PATH of the few
// system programs it uses and nothing else, so no map tool of the host joins in.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bsp_builder.h"
#include "support/package_builder.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "textures/texture_list.h"

namespace bldosrt::test {

inline const std::string kBl = std::string(BLDOSRT_SOURCE_DIR) + "/dist/bl";

struct BlResult {
  int exit_code = -1;
  std::string output;
  std::string errors;
};

// A text as one word of a shell command.
inline std::string ShellWord(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class BlFixture : public ::testing::Test {
 protected:
  BlFixture() {
    MakeDirs(dir_ / "quake/ID1");
    MakeDirs(dir_ / "tools");
    MakeDirs(dir_ / "bin");
    MakeDirs(dir_ / "host");
    for (const char* program : {"sh", "sed", "head", "tail", "tr", "find", "cat", "dirname", "basename", "mkdir", "sort",
                                "ln", "rm", "cp", "mv"}) {
      for (const std::string directory : {"/usr/bin/", "/bin/"}) {
        if (access((directory + program).c_str(), X_OK) != 0) continue;
        EXPECT_EQ(symlink((directory + program).c_str(), (dir_ / "host/" + program).c_str()), 0) << program;
        break;
      }
    }
    for (const char* program : {"quake/quake", "tools/qbsp", "tools/vis", "tools/light"}) WriteRecorder(program);
    WriteFile(dir_ / "quake/ID1/PAK0.PAK",
              PakArchive({{"maps/e1m1.bsp", QuakeMapBsp(TextureLumpData({Miptex{"CITY4_6", 16, 16, 40}}))},
                          {"maps/start.bsp", QuakeMapBsp(TextureLumpData({Miptex{"city4_6"}, Miptex{"sky4"}}))}}));
    WriteFile(dir_ / "BL.BAT", "@echo off\r\nset QUAKE=" + (dir_ / "quake") + "\r\nset TOOLDIR=" + (dir_ / "tools") + "\r\n");
    WriteFile(dir_ / "castle.blx", PackageBuilder().Build());
    EXPECT_EQ(symlink(BLDOSRT_TEXTURE_LIST_BINARY, (dir_ / "bin/bldosrt-texture-list").c_str()), 0);
    EXPECT_EQ(symlink(BLDOSRT_LOOKUP_BINARY, (dir_ / "bin/bldosrt-lookup").c_str()), 0);
    RuntimeAppends("BL.BAT /b castle /q +map castle");
    ListingHolds({{"castle", true}});
  }

  // A map entry of the run-time's listing: its name, whether the map tools rebuild it (a .map
  // without a BSP), whether the run writes it.
  struct ListedMap {
    std::string name;
    bool rebuild = false;
    bool written = true;
  };
  // What the run-time stand-in's `--list --json` prints: one package with these maps (and their
  // "rebuild_maps"), and the exit code `status`.
  void ListingHolds(const std::vector<ListedMap>& maps, int status = 0) const {
    std::string entries;
    std::string rebuilds;
    for (const ListedMap& map : maps) {
      entries += std::string(entries.empty() ? "" : ",\n") + "        {\n          \"kind\": \"" +
                 (map.rebuild ? "map" : "bsp_file") + "\",\n          \"map\": \"" + map.name +
                 "\",\n          \"written\": " + (map.written ? "true" : "false") +
                 (map.rebuild ? ",\n          \"rebuild\": true" : "") + "\n        }";
      if (map.rebuild && map.written) rebuilds += std::string(rebuilds.empty() ? "" : ",") + "\n        \"" + map.name + "\"";
    }
    WriteFile(dir_ / "bin/listing.json", "{\n  \"packages\": [\n    {\n      \"entries\": [\n" + entries +
                                            "\n      ],\n      \"linked_packages\": [],\n      \"rebuild_maps\": [" +
                                            rebuilds + (rebuilds.empty() ? "" : "\n      ") + "]\n    }\n  ]\n}\n");
    WriteFile(dir_ / "bin/listing.status", std::to_string(status) + "\n");
  }
  // The stand-in's `--list` is the real run-time's listing of the packages in the directory.
  void ListingByTheRunTime() const { std::remove((dir_ / "bin/listing.json").c_str()); }

  // A program that appends its name (or the label), arguments and directory to the file "calls",
  // and exits with `exit_code`.
  void WriteRecorder(const std::string& name, int exit_code = 0, const std::string& label = "") const {
    const std::string shown = label.empty() ? "$(basename \"$0\")" : label;
    WriteFile(dir_ / name, "#!/bin/sh\necho \"" + shown + " $* in $(basename \"$(pwd)\")\" >> " + (dir_ / "calls") +
                               "\nexit " + std::to_string(exit_code) + "\n");
    chmod((dir_ / name).c_str(), 0755);
  }
  // The run-time stand-in records its call, makes the maps directory, runs `also` (shell
  // commands), appends the exit line and exits with `exit_code`. Its `--list --json` prints what
  // ListingHolds gave, or after ListingByTheRunTime the real run-time's listing, unrecorded.
  void RuntimeAppends(const std::string& exit_line, const std::string& also = "", int exit_code = 0) const {
    const std::string listed = ShellWord(dir_ / "bin/listing.json");
    const std::string listing = "if [ \"$1\" = --list ]; then [ -f " + listed + " ] || exec " +
                                ShellWord(BLDOSRT_BINARY) + " \"$@\"; cat " + listed + "; exit $(cat " +
                                ShellWord(dir_ / "bin/listing.status") + "); fi\n";
    WriteFile(dir_ / "bin/bldosrt", "#!/bin/sh\n" + listing + "echo \"bldosrt $*\" >> " + (dir_ / "calls") + "\nmkdir -p " +
                                        (dir_ / "quake/BrlkExec/maps") + "\n" + also + "\nprintf '" + exit_line +
                                        "\\r\\n' >> BLDOSRT~.BAT\nexit " + std::to_string(exit_code) + "\n");
    chmod((dir_ / "bin/bldosrt").c_str(), 0755);
  }

  // The PATH that bl sees: the directories given, then the system programs it uses.
  std::string SearchPath(const std::vector<std::string>& directories = {}) const {
    std::string path;
    for (const std::string& directory : directories) path += directory + ":";
    return path + (dir_ / "host");
  }

  // bl run from the player's directory with the arguments and environment settings ("NAME=value",
  // PATH among them when given); its standard output and error apart.
  BlResult Bl(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) const {
    std::string settings = "PATH=" + ShellWord(SearchPath()) + " BLDOSRT=bin/bldosrt";
    for (const std::string& setting : environment) {
      const std::size_t equals = setting.find('=');
      settings += " " + setting.substr(0, equals + 1) + ShellWord(setting.substr(equals + 1));
    }
    std::vector<std::string> argv = {
        "/bin/sh", "-c", "cd \"$0\" && unset QUAKE_ENGINE && " + settings + " exec " + ShellWord(bl_) + " \"$@\" 2>" + ShellWord(dir_ / "errors"),
        player_.empty() ? dir_.Path() : player_};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const ProgramResult run = RunProgram(argv);
    return {run.exit_code, run.output, ReadText(dir_ / "errors")};
  }
  std::string Calls() const { return PathExists(dir_ / "calls") ? ReadText(dir_ / "calls") : ""; }
  void ForgetCalls() const { std::remove((dir_ / "calls").c_str()); }
  // Forgets what the last run did: the calls, the working directory, the exit batch.
  void Reset() const {
    ForgetCalls();
    std::filesystem::remove_all(dir_ / "quake/BrlkExec");
    std::remove((dir_ / "BLDOSRT~.BAT").c_str());
  }
  std::vector<std::string> ListItems() const { return ParseTextureList(ReadFile(dir_ / "BLDOSRT.TEX")).items; }

  TempDir dir_;
  std::string bl_ = kBl;
  std::string player_;  // the directory bl runs in, when not dir_ itself
};

}  // namespace bldosrt::test
