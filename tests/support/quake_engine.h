#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/package_builder.h"

namespace bldosrt::test {

// The engine's system globals and fields, in its own order, names and types: the head of every
// QuakeC program that the engine runs.
extern const char* const kQuakeSystemDefs;
// The functions that the engine calls, each doing nothing, and the spawn functions of the
// entities of the test maps: a program defines these besides its own.
extern const char* const kQuakeEntryPoints;
// The CRC of a program whose system definitions are exactly those.
inline constexpr std::int32_t kQuakeSystemCrc = 5927;

inline constexpr const char* kDarkplacesServer = "/usr/games/darkplaces-server";

// What a shell command exits with; -1 when it did not exit normally.
int RunShell(const std::string& command);
// A path that a shell command may carry without quoting.
bool SafeForShell(const std::string& path);

// Compiles QuakeC sources with fteqcc in `directory` (files in that order after progs.src).
struct QuakeCBuild {
  int exit_code = -1;
  std::string output;
  Bytes progs;
};
QuakeCBuild CompileQuakeC(const std::string& directory, const std::vector<std::pair<std::string, std::string>>& files);

// A dedicated server run on `map` in a network of its own, ending two frames after the spawn.
struct ServerRun {
  int exit_code = -1;
  std::vector<std::string> tagged;  // lines starting with the tag
  std::vector<std::string> engine;  // everything else
  std::string EngineText() const;
};
ServerRun ServeMap(const std::string& base_directory, const std::string& scratch, const std::string& map,
                   const std::string& game, const std::string& tag);

// The main program of a base that reports the world's surfaces as the engine loaded them: a
// line "bldosrt-test surface N TEXTURE" for each, then "bldosrt-test surfaces COUNT".
extern const char* const kSurfaceReportProgram;
// The textures of the surfaces that a run of that program reported, each once.
std::set<std::string> ReportedSurfaceTextures(const ServerRun& run);

}  // namespace bldosrt::test
