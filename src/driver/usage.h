#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bldosrt {

// "--help" or "--version" as the only argument gives the text to print (the program then ends
// with exit code 0 and touches no file). Any other command line gives none: it is a listing
// (listing_main.h) or package names.
std::optional<std::string> InformationRequested(const std::vector<std::string>& arguments);

}  // namespace bldosrt
