#pragma once

#include <string>
#include <string_view>

namespace bldosrt {

// The working directory of the run, QuakeDirectory + "\BrlkExec\".
std::string WorkDirectory(std::string_view quake_directory);

// The full path of a name relative to the working directory ("/" or "\" separate), cut to 255
// characters, with "/" turned into "\". Creates the working directory and every directory on the
// way to the name (failures ignored); QuakeDirectory itself is never created.
std::string WorkPath(std::string_view quake_directory, std::string_view name);

}  // namespace bldosrt
