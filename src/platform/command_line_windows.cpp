#include "platform/command_line.h"

#include "platform/win_host.h"

#include <shellapi.h>

namespace bldosrt {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    // Without the wide command line the ANSI one is all there is.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
  }
  for (int i = 1; i < count; ++i) arguments.push_back(NarrowText(wide[i], wcslen(wide[i])));
  LocalFree(wide);
  return arguments;
}

}  // namespace bldosrt
