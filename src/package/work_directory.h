#pragma once

#include <string>

#include "package/run_state.h"

namespace bldosrt {

// Deletes everything in the directory `path` (ending in "\"), its subdirectories and the
// directory itself. Never fails, and never follows a symbolic link: a link is removed as an entry.
// An entry whose listed name the system would not read as itself is left, with a warning naming
// it.
void ClearDirectory(Console& console, const std::string& path);

// Deletes the temporary texture files and the temp directory; TempTextureCount ends at 0.
void RemoveTempTextures(const RunContext& run, RunState& state);

// Renames the packaged progs.dat to progs.bak in the working directory; a failure throws an
// IoError.
void SetAsideProgs(const RunContext& run);

}  // namespace bldosrt
