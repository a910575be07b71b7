#pragma once

#include <cstdint>
#include <string>

namespace bldosrt {

// The names that an input gives the package, refused here when the run-time would refuse them
// (a PackInputError naming `source`): the run would only list the entry and write nothing.

// A map or BSP entry's map name: the input's file name without its extension, at most 8
// characters of letters, digits, "_", "-" and ".", and no "-" in front.
std::string CheckedMapName(const std::string& stem, const std::string& source);

// A file definition's name below the working directory, code page 437 text of at most 255
// characters: not absolute, no drive, no ".." component, no device name (CON, NUL, COM1, ...).
// The name "progs.dat" followed by a first impulse must give one that Quake can send (1 to 255).
struct FileDefinitionName {
  std::string stored;      // as the entry holds it
  std::string entry_name;  // the directory entry's name: the last component without extension
  bool is_program = false;  // "progs.dat", with or without a first impulse
  std::int16_t first_impulse = 0;
};
FileDefinitionName CheckedFileName(const std::string& name, const std::string& source);

// A linked package's name: without directory; a ".blx" at its end is left out.
std::string CheckedLinkName(const std::string& name);

// True when a component of the name is a device name of DOS and Windows.
bool HoldsDeviceName(const std::string& name);

}  // namespace bldosrt
