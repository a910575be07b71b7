/*
 * Holds the help text and decides whether the command line asks for it or for the version;
 * ProgramMain asks here first and, given a text, prints it and ends before any lock or screen is
 * set up.
 */
#include "driver/usage.h"

namespace bldosrt {
namespace {

constexpr const char* kUsage =
    "Usage: bldosrt NAME...\n"
    "       bldosrt --list [--json] NAME...\n"
    "\n"
    "bldosrt is the run-time of the Brimlock level editor for Quake. It unpacks each level\n"
    "package NAME (NAME.blx when NAME has no extension) into <Quake>/BrlkExec/, writes the\n"
    "maps, the texture WAD and the game program that Quake needs, shows what it did on an 80 x 25\n"
    "screen, and appends the next command to BLDOSRT~.BAT: rebuild the maps and launch Quake,\n"
    "or stop.\n"
    "\n"
    "Every argument is a package name. Run it from the directory that holds BL.BAT (the Quake\n"
    "and tool directories) and BLDOSRT.TEX (the texture list). It is normally run through bl,\n"
    "which makes BLDOSRT.TEX when it is missing and afterwards rebuilds the maps and starts\n"
    "Quake:\n"
    "\n"
    "  bl castle\n"
    "\n"
    "  --list     show what each package holds and what a run on it would do, without\n"
    "             unpacking it or touching any file\n"
    "  --json     with --list: the same as one JSON document (its shape: bldosrt(1))\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

std::optional<std::string> InformationRequested(const std::vector<std::string>& arguments) {
  // The option counts only when it stands alone: "--help castle" yields no text and goes on as a
  // listing or a run.
  if (arguments.size() != 1) return std::nullopt;
  if (arguments[0] == "--help") return kUsage;
  // ProgramMain prints the text with fputs, which adds no line end, so the text carries its own.
  if (arguments[0] == "--version") return std::string("bldosrt ") + BLDOSRT_VERSION + "\n";
  return std::nullopt;
}

}  // namespace bldosrt
