#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bldosrt::bench {

// What a compilation by fteqcc gave.
struct FteqccBuild {
  int exit_code = -1;  // -1 when fteqcc could not be started or did not end normally
  std::string output;  // what it printed
  std::vector<std::uint8_t> progs;
};

// QuakeC files by name and text.
using QuakeCFiles = std::vector<std::pair<std::string, std::string>>;

// Writes the files and a progs.src naming them (in that order, the program progs.dat) into
// `directory` and compiles them there with fteqcc and the given options (such as "-O0").
FteqccBuild CompileWithFteqcc(const std::string& directory, const QuakeCFiles& files,
                              const std::vector<std::string>& options);

// Runs fteqcc in a directory that already holds progs.src and its files; gives its exit code.
// Output goes to `output_path`.
int RunFteqcc(const std::string& directory, const std::vector<std::string>& options, const std::string& output_path);

}  // namespace bldosrt::bench
