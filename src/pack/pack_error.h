#pragma once

#include <stdexcept>
#include <string>

namespace bldosrt {

// A fault of an input file: what the program reports as "bldosrt-pack: FILE[:LINE]: WHAT", exit 1.
struct PackInputError : std::runtime_error {
  PackInputError(std::string file, int line, const std::string& what);  // line 0: no line
  std::string file;
  int line = 0;
};

}  // namespace bldosrt
