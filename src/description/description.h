#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "package_file/package_format.h"
#include "platform/streams.h"
#include "screen/message_log.h"

namespace bldosrt {

// Writes the description entry as the level description text file at `path` (the full path of
// DescriptionFileName in the working directory).
void WriteDescription(Console& console, ReadStream& package, const PackageEntry& entry, const std::string& path);

// The warning with which the run passes over a description whose block is too large.
inline constexpr std::string_view kDescriptionTooLarge = "Warning : Description is loo large (>64kb)";

// A line of the description file that holds one field: its label (the name, blanks, a colon and a
// blank: 26 characters) and its value as the file holds it.
struct DescriptionFieldLine {
  std::string_view label;
  std::string value;
};
// The field lines of the description file, in the file's order, from the fields block.
std::vector<DescriptionFieldLine> DescriptionFieldLines(std::string_view fields);

// Logs the description file under the heading "Description", holding the view on the heading.
void ShowDescription(Console& console, const std::string& path);

}  // namespace bldosrt
