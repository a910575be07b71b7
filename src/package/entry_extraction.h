#pragma once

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

}  // namespace bldosrt
