#pragma once

#include <string>

#include "package_file/package_format.h"
#include "platform/streams.h"
#include "screen/message_log.h"

namespace bldosrt {

// Writes the description entry as the level description text file at `path` (the full path of
// DescriptionFileName in the working directory).
void WriteDescription(Console& console, ReadStream& package, const PackageEntry& entry, const std::string& path);

// Logs the description file under the heading "Description", holding the view on the heading.
void ShowDescription(Console& console, const std::string& path);

}  // namespace bldosrt
