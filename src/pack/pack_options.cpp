/*
 * Turns the command line into a PackOptions, or throws PackUsageError at the first argument that
 * does not fit. ReadPackOptions walks the arguments once: positional ones after the first go
 * through InputOf, which picks the kind by extension, and options go through IsOption and
 * OptionValue, which may consume the next argument. Inputs, files and links share one list, so the
 * packer sees them in command-line order. Whether an output and something to pack were given is
 * tested after the walk, because options may stand before or after them.
 */
#include "pack/pack_options.h"

#include "install/names.h"

namespace bldosrt {
namespace {

constexpr const char* kUsageText =
    "Usage: bldosrt-pack [--quake DIR] [--wad FILE]... [--file SOURCE=NAME]... [--link NAME]...\n"
    "                    OUTPUT.blx INPUT...\n"
    "\n"
    "Makes a level package for the Brimlock run-time from a mapper's files. Each INPUT is taken by\n"
    "its extension: NAME.map (a map, standard or Valve 220), NAME.bsp (a compiled map, version 29),\n"
    "NAME.qc (a QuakeC patch), NAME.txt (the level description, at most one).\n"
    "\n"
    "  --quake DIR         the Quake directory whose maps hold the textures a player already has\n"
    "                      (they are left out) and whose progs.dat the patches are checked on\n"
    "  --wad FILE          a WAD2 file with the package's own textures (the first that holds a\n"
    "                      name wins); without it, the WADs that each map's worldspawn names\n"
    "  --file SOURCE=NAME  packs the file SOURCE to be placed at NAME below the working directory\n"
    "  --link NAME         links the package NAME.blx, looked for beside this one\n"
    "  --help              show this text\n"
    "  --version           show the version\n"
    "\n"
    "Exit codes: 0 written, 1 an input cannot be read or converted, 2 a usage error.\n";

// Gives the extension with its dot in lower case, or "" when there is none. A dot before the last
// separator belongs to a directory: "maps.v2/start" gives "", while "maps/Start.MAP" gives ".map".
std::string Extension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return LowerCased(path.substr(dot));
}

PackInput InputOf(const std::string& path) {
  const std::string extension = Extension(path);
  PackInput input;
  input.path = path;
  if (extension == ".map") {
    input.kind = PackInput::Kind::kMap;
  } else if (extension == ".bsp") {
    input.kind = PackInput::Kind::kBsp;
  } else if (extension == ".qc") {
    input.kind = PackInput::Kind::kQuakeC;
  } else if (extension == ".txt") {
    input.kind = PackInput::Kind::kDescription;
  } else {
    throw PackUsageError(path + ": not an input of a package (.map, .bsp, .qc or .txt)");
  }
  return input;
}

PackInput FileInputOf(const std::string& value) {
  const std::size_t equals = value.find('=');
  // The split is at the first "=", so the name may hold more of them but the source may not:
  // "a=b=c" gives source "a" and name "b=c". Both sides must be non-empty.
  if (equals == std::string::npos || equals == 0 || equals + 1 == value.size()) {
    throw PackUsageError("--file " + value + ": give SOURCE=NAME");
  }
  return PackInput{PackInput::Kind::kFile, value.substr(0, equals), value.substr(equals + 1)};
}

// The value of an option: the rest of "--option=value", else the next argument.
std::string OptionValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& option) {
  const std::string& argument = arguments[i];
  // IsOption has matched the argument already, so one longer than the option has its "=" right
  // after it. "--wad=" gives an empty value, which the caller must refuse where it matters.
  if (argument.size() > option.size() && argument[option.size()] == '=') return argument.substr(option.size() + 1);
  if (i + 1 >= arguments.size()) throw PackUsageError(option + " needs a value");
  // Moving the caller's index consumes the value, so the loop does not read it again as an
  // argument. A value that begins with "-" is taken as it stands.
  return arguments[++i];
}

bool IsOption(const std::string& argument, const std::string& option) {
  // Requiring the "=" keeps longer names apart: "--wads" does not match "--wad".
  return argument == option || argument.starts_with(option + "=");
}

}  // namespace

std::string PackUsage() { return kUsageText; }

std::optional<std::string> PackInformationRequested(const std::vector<std::string>& arguments) {
  // Beside other arguments these two words are not recognised here, and ReadPackOptions has no
  // branch for them.
  if (arguments.size() != 1) return std::nullopt;
  if (arguments[0] == "--help") return PackUsage();
  if (arguments[0] == "--version") return std::string("bldosrt-pack ") + BLDOSRT_VERSION + "\n";
  return std::nullopt;
}

PackOptions ReadPackOptions(const std::vector<std::string>& arguments) {
  PackOptions options;
  std::vector<std::string> positional;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" and whatever follows "--" count as positional, so a file whose name begins with
    // "-" can be given after "--".
    if (options_ended || !argument.starts_with("-") || argument == "-") {
      // The first is the output; every other keeps its place among --file and --link.
      if (!positional.empty()) options.inputs.push_back(InputOf(argument));
      positional.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (IsOption(argument, "--quake")) {
      // An empty directory is refused two lines on, so a non-empty one here proves that the option
      // was read before.
      if (!options.quake_directory.empty()) throw PackUsageError("--quake is given twice");
      options.quake_directory = OptionValue(arguments, i, "--quake");
      if (options.quake_directory.empty()) throw PackUsageError("--quake needs a directory");
    } else if (IsOption(argument, "--wad")) {
      options.wad_files.push_back(OptionValue(arguments, i, "--wad"));
    } else if (IsOption(argument, "--file")) {
      options.inputs.push_back(FileInputOf(OptionValue(arguments, i, "--file")));
    } else if (IsOption(argument, "--link")) {
      const std::string name = OptionValue(arguments, i, "--link");
      if (name.empty()) throw PackUsageError("--link needs a package name");
      options.inputs.push_back(PackInput{PackInput::Kind::kLink, name, ""});
    } else {
      throw PackUsageError("unknown option " + argument);
    }
  }
  if (positional.empty()) throw PackUsageError("no OUTPUT.blx given");
  options.output = positional.front();
  // Extension lowers the case, so OUT.BLX passes too.
  if (Extension(options.output) != ".blx") throw PackUsageError(options.output + ": the output is a .blx file");
  if (options.inputs.empty()) throw PackUsageError("nothing to pack: no INPUT, --file or --link given");
  return options;
}

}  // namespace bldosrt
