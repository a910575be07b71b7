#pragma once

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
// letters, digits, "_", "-" and ".".
bool IsSafeMapName(std::string_view name);

// The first impulse that a packaged progs.dat named "progs.dat" + rest asks for: the rest as a
// decimal or "$" hexadecimal integer, else 100.
std::int16_t FirstImpulseFromName(std::string_view rest);

}  // namespace bldosrt
