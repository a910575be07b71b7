#pragma once

// Every kind of file that a run writes, each made large by a package of its own, and a run of the
// real program that a player takes to its end: the checks that a failed write never passes as
// success. Whatever the fault (a file-size limit, a full disk), a run ends either "O.K." with
// every file whole, or with its one-line report, exit code 2 and no exit line; and what it leaves
// under a file's own name is that file whole, never a part of it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/bsp_builder.h"
#include "support/description_builder.h"
#include "support/map_builder.h"
#include "support/package_builder.h"
#include "support/progs_builder.h"
#include "support/tmux_session.h"

namespace bldosrt::test {

// The texts of a player's installation that the run may rewrite, as first written.
inline constexpr const char* kExitBatchStart = "@echo off\r\n";

// One kind of output: the package big.blx (and what Quake's data must hold for it) that makes the
// file large, and the file's name as a failure report ends it.
struct OutputKind {
  const char* name;
  // The file named in the report when this kind's own write fails.
  const char* reported_file;
  std::function<void(const std::string& root)> write;
  // The run asks for the Quake directory first (BL.BAT names a wrong one) and rewrites BL.BAT.
  bool asks_for_quake = false;
};
inline void PrintTo(const OutputKind& kind, std::ostream* out) { *out << kind.name; }

namespace output_kinds {

// A world of `count` untextured boxes: about 400 bytes of map text each.
inline MapRecord UntexturedWorld(int count) {
  std::vector<MapRecord> boxes;
  for (int i = 0; i < count; ++i) boxes.push_back(BoxBrush({0, 0, 8.0 * i}, {64, 64, 8.0 * i + 8}, ""));
  return BrushEntity(Keys({"classname=worldspawn"}), std::move(boxes));
}

inline MapRecord WorldOfTexture(const std::string& texture) {
  return BrushEntity("", {BoxBrush({0, 0, 0}, {64, 64, 64}, texture)});
}

// `count` key bindings, each with a long console command: a BrlkExec.cfg of some kilobytes.
inline std::string ManyBindings(int count) {
  std::string patch;
  for (int i = 0; i < count; ++i) {
    const std::string key(1, static_cast<char>('a' + i % 26));
    const std::string second = i < 26 ? "" : std::string(1, static_cast<char>('0' + i - 26));
    patch += "BIND \"" + (second.empty() ? key : second) + "\", \"Say " + std::to_string(i) + "\", \"say " +
             std::string(48, static_cast<char>('a' + i % 26)) + "\";\r\n";
  }
  return patch;
}

// A description whose text runs over many lines.
inline Bytes LongDescription() {
  std::string words;
  for (int i = 0; i < 2500; ++i) words += "stone" + std::to_string(i) + " ";
  return DescriptionData({"Title=The big level\r\nAuthor=A. Builder", EditorRichText(words, "The end."), "", ""});
}

}  // namespace output_kinds

// The installation at `root`: BL.BAT naming the Quake directory root/quake (an executable `quake`,
// id1/pak0.pak with a base program and Quake's map e1m1 holding the texture "big" of 87,080 bytes
// in a WAD), the tools root/tools (`qbsp`), BLDOSRT.TEX, BLDOSRT~.BAT, and big.blx of the kind.
inline void WriteInstallation(const std::string& root, const OutputKind& kind) {
  namespace ok = output_kinds;
  MakeDirs(root + "/quake/id1");
  MakeDirs(root + "/tools");
  for (const std::string& program : {root + "/quake/quake", root + "/tools/qbsp"}) {
    WriteFile(program, "#!/bin/sh\n");
    chmod(program.c_str(), 0755);
  }
  const Bytes lump = TextureLumpData({Miptex{"big", 256, 256, 2}});
  WriteFile(root + "/quake/id1/pak0.pak",
            PakArchive({{"progs.dat", MinimalBaseProgram()}, {"maps/e1m1.bsp", QuakeMapBsp(lump)}}));
  WriteFile(root + "/BLDOSRT.TEX", TextureListFile({"big=e1m1"}));
  WriteFile(root + "/BLDOSRT~.BAT", kExitBatchStart);
  WriteFile(root + "/BL.BAT", "@echo off\r\nset QUAKE=" + root + "/quake\r\nset TOOLDIR=" + root + "/tools\r\n");
  kind.write(root);
}

inline void WriteBig(const std::string& root, PackageBuilder builder) { builder.WriteTo(root + "/big.blx"); }

// The kinds, each a package that makes its file the large one.
inline std::vector<OutputKind> AllOutputKinds() {
  namespace ok = output_kinds;
  return {
      {"Map", "/quake/BrlkExec/maps/big.map",
       [](const std::string& root) {
         WriteBig(root, PackageBuilder().Add("big", EntryType::kMap, MapEntryData("big", ok::UntexturedWorld(1000))));
       }},
      {"FileDefinition", "/quake/BrlkExec/data/blob.bin",
       [](const std::string& root) {
         WriteBig(root, PackageBuilder().Add("blob", EntryType::kFileDef,
                                             FileDefData(std::string(300 * 1024, 'b'), "data/blob.bin")));
       }},
      {"PackagedProgsDat", "/quake/BrlkExec/progs.dat",
       [](const std::string& root) {
         const Bytes program = MinimalBaseProgram(200 * 1024);
         WriteBig(root, PackageBuilder().Add("progs", EntryType::kFileDef,
                                             FileDefData(std::string(program.begin(), program.end()), "progs.dat")));
       }},
      {"TemporaryTexture", "/quake/BrlkExec/temp/tex1.tmp",
       [](const std::string& root) {
         WriteBig(root, PackageBuilder().Add("textures", EntryType::kTextureDef,
                                             TextureLumpData({Miptex{"tex", 256, 256, 3}})));
       }},
      {"Wad", "/quake/BrlkExec/gfx/Brimlock.wad",
       [](const std::string& root) {
         WriteBig(root, PackageBuilder().Add("big", EntryType::kMap, MapEntryData("big", ok::WorldOfTexture("big"))));
       }},
      {"RebuiltBsp", "/quake/BrlkExec/maps/hall.bsp",
       [](const std::string& root) {
         WriteBig(root, PackageBuilder().Add("hall", EntryType::kBspFile,
                                             BspEntryData("hall", SampleLumps(TextureLumpData({})), "big")));
       }},
      {"CompiledProgsDat", "/quake/BrlkExec/progs.dat",
       [](const std::string& root) {
         WriteFile(root + "/quake/id1/pak0.pak", PakArchive({{"progs.dat", MinimalBaseProgram(400 * 1024, 400)}}));
         WriteBig(root, PackageBuilder().Add("patch", EntryType::kQuakeCPatch, ToBytes("float counter;")));
       }},
      {"BrlkExecCfg", "/quake/BrlkExec/BrlkExec.cfg",
       [](const std::string& root) {
         WriteBig(root, PackageBuilder().Add("keys", EntryType::kQuakeCPatch, ToBytes(ok::ManyBindings(36))));
       }},
      {"Description", "/quake/BrlkExec/big.TXT",
       [](const std::string& root) {
         WriteBig(root, PackageBuilder().Add("Description", EntryType::kDescription, ok::LongDescription()));
       }},
      {"ExitLine", "BLDOSRT~.BAT",
       [](const std::string& root) {
         // A batch whose last block has room for a few bytes of the exit line only.
         std::string batch = kExitBatchStart;
         batch += "rem " + std::string(4090 - batch.size() - 6, 'x') + "\r\n";
         WriteFile(root + "/BLDOSRT~.BAT", batch);
         WriteBig(root, PackageBuilder().Add("readme", EntryType::kFileDef, FileDefData("Hello.\r\n", "readme.txt")));
       }},
      {"BlBat", "in the place of BL.BAT",
       [](const std::string& root) {
         std::string settings = "@echo off\r\n";
         for (int i = 0; i < 40; ++i) settings += "rem The settings of the player's own, line " + std::to_string(i) + "\r\n";
         WriteFile(root + "/BL.BAT", settings + "set QUAKE=" + root + "/nowhere\r\nset TOOLDIR=" + root + "/tools\r\n");
         WriteBig(root, PackageBuilder().Add("readme", EntryType::kFileDef, FileDefData("Hello.\r\n", "readme.txt")));
       },
       true},
  };
}

// Every file below `root` with its content, by its name relative to `root`; directories end in
// "/". The installation's own inputs (the package, Quake's data, the tools) and `left_out` are
// not listed, nor the run's record of the engine-named files it wrote (quake/BrlkExec.run): it
// holds their change times, which differ between any two runs.
inline std::map<std::string, std::string> FilesBelow(const std::string& root, const std::string& left_out = "") {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(entry.path(), root).string();
    if (name == left_out || name == "big.blx" || name.starts_with("tools") || name.starts_with("quake/id1") ||
        name == "quake/quake" || name == "quake/BrlkExec.run") {
      continue;
    }
    if (entry.is_symlink()) {
      files[name] = "a link";
    } else if (entry.is_directory()) {
      files[name + "/"] = "";
    } else {
      files[name] = ReadText(entry.path().string());
    }
  }
  return files;
}

// What a run left: its exit code, its standard error, and the files.
struct RunOutcome {
  bool ended = false;
  int exit_code = -1;
  std::string stderr_text;
  std::map<std::string, std::string> files;
};

// Takes a started run to its end as a player who goes on at every question: the Quake directory
// typed when asked, Enter at the log and at the key bindings.
inline RunOutcome RunToItsEnd(TerminalRun& run, const std::string& root, const std::string& left_out = "") {
  TmuxSession& tmux = run.Session();
  RunOutcome outcome;
  std::vector<std::string> answered;
  const std::vector<std::pair<std::string, std::string>> questions = {
      {"Enter directory : ", root + "/quake"}, {"Enter  GO !", ""}, {"Enter  Launch Quake", ""}};
  for (;;) {
    const std::pair<std::string, std::string>* asked = nullptr;
    const bool moved = tmux.WaitUntil([&] {
      if (run.Exited()) return true;
      const std::string screen = tmux.CaptureText();
      for (const auto& question : questions) {
        const bool seen = std::find(answered.begin(), answered.end(), question.first) != answered.end();
        if (!seen && screen.find(question.first) != std::string::npos) {
          asked = &question;
          return true;
        }
      }
      return false;
    });
    if (!moved || run.Exited()) break;
    answered.push_back(asked->first);
    if (!asked->second.empty()) tmux.SendText(asked->second);
    tmux.SendKeys({"Enter"});
  }
  outcome.ended = run.WaitForExit();
  if (!outcome.ended) {
    outcome.stderr_text = "the run never ended; its screen:\n" + tmux.CaptureText();
    return outcome;
  }
  outcome.exit_code = run.ExitCode();
  outcome.stderr_text = run.Stderr();
  outcome.files = FilesBelow(root, left_out);
  return outcome;
}

// The run under a fault against the same run without it (`whole`) and the installation as it was
// before (`before`). Empty when the run kept to the rule; else what broke it.
inline std::string BrokenRule(const RunOutcome& faulty, const RunOutcome& whole,
                              const std::map<std::string, std::string>& before) {
  if (!faulty.ended) return faulty.stderr_text;
  if (faulty.exit_code == 0) {
    if (faulty.stderr_text != "") return "an O.K. run reported: " + faulty.stderr_text;
    for (const auto& [name, content] : whole.files) {
      const auto left = faulty.files.find(name);
      if (left == faulty.files.end()) return "an O.K. run left no " + name;
      if (left->second != content) {
        return "an O.K. run left " + name + " of " + std::to_string(left->second.size()) + " bytes, not " +
               std::to_string(content.size());
      }
    }
    if (faulty.files.size() != whole.files.size()) return "an O.K. run left files that the whole run does not";
    return "";
  }
  if (faulty.exit_code != 2) return "exit code " + std::to_string(faulty.exit_code);
  static const std::regex kReport("bldosrt: [^\n\\\\]+: (File too large|No space left on device)\n");
  if (!std::regex_match(faulty.stderr_text, kReport)) return "not a one-line report: " + faulty.stderr_text;
  for (const auto& [name, content] : faulty.files) {
    const auto whole_file = whole.files.find(name);
    const auto old_file = before.find(name);
    const bool is_whole = whole_file != whole.files.end() && whole_file->second == content;
    const bool is_old = old_file != before.end() && old_file->second == content;
    if (name == "BLDOSRT~.BAT" ? !is_old : !is_whole && !is_old) {
      return name + " is left as no whole file (" + std::to_string(content.size()) + " bytes) after " +
             faulty.stderr_text;
    }
  }
  return "";
}

}  // namespace bldosrt::test
