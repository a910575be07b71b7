#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "package/patch_record.h"

namespace bldosrt::bench {

// The QuakeC of the benchmark packages: a base program in the manner of Quake's own (the
// engine's system definitions, the built-ins, the usual constants, fields and helpers, and
// modules of monsters, weapons, triggers and items), and patches that a level would bring.
// The files in compiling order: the definitions first, then the helpers, then a file per module.
struct BaseProgramSources {
  std::vector<std::pair<std::string, std::string>> files;  // name and text
};
BaseProgramSources BenchBaseProgram();

// One patch. `portable` is what any QuakeC compiler builds as part of a whole program: the
// patch's declarations and its new functions. `text` is the whole patch as the package holds it:
// `portable`, then functions that replace the base program's and call them as "inherited", then
// the key bindings.
struct BenchPatch {
  std::string name;
  std::string portable;
  std::string text;
};
// `count` patches of about `bytes_each` bytes; the same every time.
std::vector<BenchPatch> BenchPatches(int count, std::size_t bytes_each);

// The same function bodies for two compilers: the portable part of the 20 benchmark patches of
// about 20,000 bytes each, as files after the base program's (a whole program for fteqcc), as
// those files alone, and as patches for the patch compiler.
struct PortablePatches {
  std::vector<std::pair<std::string, std::string>> whole;
  std::vector<std::pair<std::string, std::string>> bodies;
  PatchList patches;
};
PortablePatches BenchPortablePatches();

// Lines of a text (line feeds, and a last line without one).
std::size_t CountLines(const std::string& text);

}  // namespace bldosrt::bench
