#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bldosrt {

// A command line that does not say what to pack: the program prints the message and the usage,
// exit code 2.
struct PackUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One input of the package, in the order given on the command line.
struct PackInput {
  enum class Kind { kMap, kBsp, kQuakeC, kDescription, kFile, kLink };
  Kind kind = Kind::kMap;
  std::string path;  // the input file (host path); for a link, the linked package's name
  std::string name;  // the file definition's name below the working directory; else empty
};

struct PackOptions {
  std::string quake_directory;         // --quake: empty when not given
  std::vector<std::string> wad_files;  // --wad, in the order given
  std::string output;                  // OUTPUT.blx
  std::vector<PackInput> inputs;       // inputs, --file and --link in command-line order
};

// "--help" or "--version" as the only argument: the text to print (exit code 0).
std::optional<std::string> PackInformationRequested(const std::vector<std::string>& arguments);
std::string PackUsage();

// Reads the command line (without the program's name); throws PackUsageError. An input is taken
// by its extension, letter case ignored; options may stand anywhere, "--" ends them.
PackOptions ReadPackOptions(const std::vector<std::string>& arguments);

}  // namespace bldosrt
