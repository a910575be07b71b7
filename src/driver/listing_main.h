#pragma once

#include <string>
#include <vector>

namespace bldosrt {

// True when the command line asks for a listing: its first argument is "--list" or "--json".
bool ListingRequested(const std::vector<std::string>& arguments);

// What `bldosrt --list [--json] NAME...` prints and its exit code.
struct ListingResult {
  std::string output;  // standard output: the tables, or the JSON document
  std::string errors;  // standard error: at most one line
  int exit_code = 0;
};

// Lists each package named after the options, in order, without a screen and without touching
// any file: the Quake directory, BL.BAT, BLDOSRT.TEX and BLDOSRT~.BAT are not needed. A package
// that the run would stop at ends the listing after what could be read of it, with the run's
// message on standard error and exit code 2; so does a command line without a name.
ListingResult RunListing(const std::vector<std::string>& arguments);

}  // namespace bldosrt
