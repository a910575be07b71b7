#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/streams.h"

namespace bldosrt {

// A QuakeC patch of the package, with the file it came from.
struct PatchSource {
  std::string entry_name;
  std::string text;
  std::string file;
};

// Compiles the patches, in their order, onto the base program standing at the stream's position,
// with the run's own compiler, as a run would: a compile error is a PackInputError naming the
// patch's file and the line where the compiler stopped, with the error's number and message; a
// base program that the run could not load is one naming `base_name`. The compiled program goes
// to `scratch_path` (a DOS name) and is deleted again.
void CheckPatches(const std::vector<PatchSource>& patches, ReadStream& base, const std::string& base_name,
                  std::int16_t first_impulse, const std::string& scratch_path);

}  // namespace bldosrt
