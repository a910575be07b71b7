#include "package/work_directory.h"

#include "install/work_path.h"
#include "platform/dos_files.h"
#include "platform/host_text.h"
#include "platform/io_error.h"

namespace bldosrt {

void ClearDirectory(Console& console, const std::string& path) {
  // The old working directory holds host names that nothing checked (an older run, the player):
  // they are removed as they stand, never mapped as DOS names again.
  for (const std::string& left : RemoveDirectoryTree(path.substr(0, path.size() - 1))) {
    LogLine(console, "Not deleted, no name of this system : " + HostTextToDos(left).text, log_attr::kWarning);
  }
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
