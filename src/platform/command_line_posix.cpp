/*
 * Copies argv from index 1, so a call without arguments gives an empty list.
 */
#include "platform/command_line.h"

namespace bldosrt {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace bldosrt
