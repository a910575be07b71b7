#pragma once

#include <map>
#include <string>
#include <string_view>

#include "package/run_state.h"
#include "platform/file_stamp.h"

namespace bldosrt {

// Deletes everything in the directory `path` (ending in "\"), its subdirectories and the
// directory itself. Never fails, and never follows a symbolic link: a link is removed as an entry.
// An entry whose listed name the system would not read as itself is left, with a warning naming
// it.
void ClearDirectory(Console& console, const std::string& path);

// An engine started on the working directory as its game directory ("-game BrlkExec") writes the
// player's own files there: saved games, its configuration, demos, screenshots, logs. These are
// the names, letter case ignored, at the top of the working directory.
bool IsEngineFileName(std::string_view name);

// The files of the working directory that stand under engine names, by their path relative to it
// ("/" between host names), with their stamps. Engine directories are walked, symbolic links are
// neither followed nor listed.
using EngineFiles = std::map<std::string, FileStamp>;
EngineFiles ListEngineFiles(const std::string& quake_directory);

// Clears the working directory of the last run: everything goes, except what an engine wrote
// under an engine name. A file under such a name that the last run wrote itself (a package's
// config.cfg) goes too, unless an engine has written it since. Never fails; a working directory
// that is a symbolic link is removed as an entry. An entry whose listed name the system would not
// read as itself is left, with a warning naming it, as ClearDirectory does.
void ClearWorkDirectory(Console& console, const std::string& quake_directory);

// Notes which files under engine names this run wrote: those that are new or changed since
// `before` (ListEngineFiles taken after the clearing). The next ClearWorkDirectory removes them.
// The note lives beside the working directory, where no package can write it.
void RecordRunFiles(const std::string& quake_directory, const EngineFiles& before);

// Deletes the temporary texture files and the temp directory; TempTextureCount ends at 0.
void RemoveTempTextures(const RunContext& run, RunState& state);

// Renames the packaged progs.dat to progs.bak in the working directory; a failure throws an
// IoError.
void SetAsideProgs(const RunContext& run);

}  // namespace bldosrt
