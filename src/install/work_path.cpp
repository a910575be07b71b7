/*
 * Builds paths below the working directory, creating parents before children as it scans left to
 * right.
 */
#include "install/work_path.h"

#include "install/names.h"
#include "platform/dos_files.h"

namespace bldosrt {

std::string WorkDirectory(std::string_view quake_directory) {
  return std::string(quake_directory) + "\\BrlkExec\\";
}

std::string WorkPath(std::string_view quake_directory, std::string_view name) {
  std::string path = Cut(WorkDirectory(quake_directory) + std::string(name), kMaxString);
  // Starts past the separator after quake_directory: for "C:\Q" i begins at 5, so "C:\Q\BrlkExec"
  // is created first.
  for (std::size_t i = quake_directory.size() + 1; i < path.size(); ++i) {
    if (path[i] == '/') path[i] = '\\';
    if (path[i] == '\\') MakeDirectory(std::string_view(path).substr(0, i));
  }
  return path;
}

}  // namespace bldosrt
