#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/run_state.h"
#include "package_file/package_format.h"

namespace bldosrt {

// Turns the entries of a package directory into the files, temporary textures, patches and exit
// arguments of the run, following links to further packages. Reads through the run's
// PackageStream, which must be the stream of that directory's package.
void ExtractEntries(RunContext& run, RunState& state, const std::vector<PackageEntry>& directory);

// A map or BSP name that may go into the exit line, which the batch runs as a command line: only
// letters, digits, "_", "-" and ".", and no "-" in front, where a tool would take it for an option.
bool IsSafeMapName(std::string_view name);

// The first impulse that a packaged progs.dat named "progs.dat" + rest asks for: the rest (blanks
// at both ends stripped) as a decimal or "$" hexadecimal integer, else 100.
struct FirstImpulseName {
  std::int16_t impulse = 0;
  // The rest is an integer outside 1 to 255, which Quake cannot send (it sends the impulse as
  // one byte, 0 meaning none); `number` is that integer as the name writes it.
  bool out_of_range = false;
  std::string number;
};
FirstImpulseName FirstImpulseFromName(std::string_view rest);

// What the run does with the entries, read as the run reads them; the listing of a package shows
// the same without unpacking it.

// The warning with which the run passes over an entry of a type above 7.
std::string UnknownTypeWarning(const PackageEntry& entry);

// A map or BSP entry's map name, and whether the run writes it to maps/: not when a map's SkipFlag
// is set, nor when the name would leave the working directory or cannot go into the exit line.
struct MapTarget {
  std::string name;
  bool written = false;
};
MapTarget ReadMapTarget(ReadStream& package, const PackageEntry& entry);
// The map names of a directory's BSP entries, each read from the package the first time a map
// asks for it instead of again for every map: a large package holds hundreds of both, and reading
// every BSP's name for every map grew with the square of the package.
class BspNames {
 public:
  explicit BspNames(const std::vector<PackageEntry>& directory) : directory_(directory), names_(directory.size()) {}

  // True when the directory holds a BSP entry of that map name (letter case ignored): then the map
  // of the name needs no rebuild.
  bool Holds(ReadStream& package, const std::string& name);

 private:
  const std::vector<PackageEntry>& directory_;
  std::vector<std::optional<std::string>> names_;  // by directory index, once read
};

// Calls `visit` with the package position of each texture's MiptexHeader in a texture definition,
// in order; stops where the table of offsets leaves the package.
void VisitTextureDefinition(ReadStream& package, const PackageEntry& entry,
                            const std::function<void(std::int64_t)>& visit);
// The name under which a texture of a package is registered: its header's name in lower case.
std::string RegisteredTextureName(const std::array<char, 16>& header_name);

// A file definition: its content's length, the name stored for it, the name it is written under
// (none when the name would leave the working directory), and the first impulse that a packaged
// progs.dat asks for; one that Quake cannot send is fatal.
struct FileDefinition {
  std::int32_t length = 0;
  std::string stored_name;
  std::optional<std::string> written_name;
  std::optional<std::int16_t> first_impulse;
};
FileDefinition ReadFileDefinition(Console& console, ReadStream& package, const PackageEntry& entry);

// A QuakeC patch as the run holds it in memory; a patch above 65,455 bytes is fatal.
PatchRecord ReadPatch(Console& console, ReadStream& package, const PackageEntry& entry);

// The package that a file link names: the first 19 characters of the stored name for the log, and
// the file the run opens, beside the top-level package `package_name` (as the run holds it, in
// lower case): the name in lower case with ".blx".
struct LinkedPackage {
  std::string short_name;
  std::string full_name;
};
LinkedPackage ReadLinkedPackage(ReadStream& package, const PackageEntry& entry, const std::string& package_name);

}  // namespace bldosrt
