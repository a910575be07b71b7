#pragma once

#include <string>
#include <vector>

namespace bldosrt {

// The program's arguments after its name, as host text (UTF-8): on POSIX systems argv as it
// stands; on Windows the wide command line that the system keeps, converted, since argv there is
// in the ANSI code page and has lost what that page lacks.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace bldosrt
