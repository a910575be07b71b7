#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bldosrt {

// The one thing the command line may ask besides packages: "--help" or "--version" as the only
// argument gives the text to print (the program then ends with exit code 0 and touches no file).
// Any other command line gives none, and every argument is a package name.
std::optional<std::string> InformationRequested(const std::vector<std::string>& arguments);

}  // namespace bldosrt
