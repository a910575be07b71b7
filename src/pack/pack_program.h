#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bldosrt {

// bldosrt-pack with its arguments (without the program's name): writes the package and gives the
// exit code, 0 written, 1 an input that cannot be read or converted, 2 a usage error. Notes go to
// `out`, faults to `err`, one line each: "bldosrt-pack: FILE[:LINE]: what".
int PackMain(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

}  // namespace bldosrt
