#include "package/work_directory.h"

#include <algorithm>
#include <vector>

#include "install/work_path.h"
#include "platform/dos_files.h"
#include "platform/io_error.h"

namespace bldosrt {

void ClearDirectory(const std::string& path) {
  const std::string directory = path.substr(0, path.size() - 1);
  // A working directory that is itself a link is removed as an entry; what it points at stays.
  if (IsSymbolicLink(directory)) {
    DeleteFile(directory);
    return;
  }
  std::vector<std::string> subdirectories;
  for (const DirectoryEntry& entry : ListDirectory(path, "*.*")) {
    if (entry.name == "." || entry.name == "..") continue;
    if (entry.kind == EntryKind::kDirectory) subdirectories.push_back(entry.name);
    else DeleteFile(path + entry.name);
  }
  std::sort(subdirectories.begin(), subdirectories.end());
  for (const std::string& name : subdirectories) ClearDirectory(path + name + "\\");
  RemoveDirectory(directory);
}

void RemoveTempTextures(const RunContext& run, RunState& state) {
  for (; state.TempTextureCount > 0; --state.TempTextureCount) {
    DeleteFile(run.QuakeDirectory + "\\BrlkExec\\temp\\tex" + std::to_string(state.TempTextureCount) + ".tmp");
  }
  RemoveDirectory(run.QuakeDirectory + "\\BrlkExec\\temp");
}

void SetAsideProgs(const RunContext& run) {
  const std::string from = WorkPath(run.QuakeDirectory, "progs.dat");
  const std::string to = WorkPath(run.QuakeDirectory, "progs.bak");
  if (!RenameFile(from, to)) ThrowIoError("renaming " + from + " to progs.bak");
}

}  // namespace bldosrt
