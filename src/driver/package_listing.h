#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "description/description.h"
#include "driver/declared_bindings.h"
#include "package/entry_extraction.h"
#include "package_file/package_format.h"
#include "screen/message_log.h"
#include "textures/bsp_rebuild.h"

namespace bldosrt {

// What a package holds and what a run on it would do, read by the run's own readers without
// unpacking anything: no file is written and the Quake directory is not needed.

// The .map file that a map entry makes: its brushes, and its entities with the world among them,
// as the file holds them (duplicator copies included).
struct MapCounts {
  std::int64_t brushes = 0;
  std::int64_t entities = 0;
};

// One entry that the run handles (entries of size 0 or less it passes over without a word), with
// what its kind says.
struct ListedEntry {
  PackageEntry entry;
  std::optional<MapTarget> map;            // maps and BSP files
  std::optional<MapCounts> counts;         // maps that are written
  bool rebuild = false;                    // a written map without a BSP of its name in the package
  std::optional<BspInspection> bsp;        // BSP files
  std::vector<std::string> textures;       // texture definitions: the registered names, in order
  std::optional<FileDefinition> file;      // file definitions
  std::optional<std::int64_t> patch_lines;  // QuakeC patches
  std::optional<std::string> linked_package;  // file links: the package file the run opens
};

// A package that a link names, as the run looks for it: beside the top-level package, each once,
// read where its link stands.
struct LinkedPackageStatus {
  enum class Found { kFound, kMissing, kDamaged };
  std::string name;
  Found found = Found::kMissing;
  std::string error;  // for a damaged one: the message with which the run stops
  std::vector<ListedEntry> entries;  // a found one's entries, as far as they were read
};

// The description's own texts as the description file holds them, each as its lines: the
// Description (rich text made plain), the Known Bugs and the Comments, wrapped as the file wraps
// them.
struct DescriptionTextLines {
  std::vector<std::string> description;
  std::vector<std::string> known_bugs;
  std::optional<std::vector<std::string>> comments;  // none when the file has no Comments
};

struct PackageListing {
  std::string name;  // the package file as the run completes the argument
  std::optional<std::int64_t> size;  // none when the package could not be opened
  // The description file's field lines, from the package's first description entry.
  std::optional<std::vector<DescriptionFieldLine>> description;
  std::optional<DescriptionTextLines> description_texts;  // from the same entry
  std::vector<ListedEntry> entries;
  std::vector<LinkedPackageStatus> linked_packages;
  std::vector<DeclaredBinding> key_bindings;
  // What follows is the run's, linked packages included.
  std::int16_t first_impulse = 100;  // where the impulse numbers of bound functions start
  std::string first_map;             // the map the run launches; empty for none
  // The maps that the run marks for the map tools to rebuild (written maps without a BSP entry
  // of their name in their package), in the order of the run.
  std::vector<std::string> rebuild_maps;
  std::vector<std::string> warnings;  // the warnings that the run would log
  // The message with which the run would stop on this package; the listing then holds what was
  // read before it.
  std::optional<std::string> error;
};

// The message of the fatal error that ended a reader on `console`: the last line FatalError logged.
std::string FatalMessage(const Console& console);

// Lists the package named by the command-line argument (in code page 437) as the run would open
// it. `console` is a screen that is never shown, whose questions are answered with Esc: a fatal
// error of a reader ends there and becomes the listing's error.
PackageListing ListPackage(Console& console, const std::string& argument);

}  // namespace bldosrt
