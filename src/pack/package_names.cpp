/*
 * Turns the names an input supplies into the form a package entry holds, or throws a
 * PackInputError that names the source, with 0 as its line. File and link names are converted to
 * code page 437 first, and their later checks work on the converted text; map names are checked as
 * they come. A file name must pass the length, directory and device checks before its first
 * impulse and entry name are derived from it.
 */
#include "pack/package_names.h"

#include <array>
#include <string_view>

#include "install/names.h"
#include "mapgen/map_record_writer.h"
#include "package_file/package_format.h"
#include "package/entry_extraction.h"
#include "pack/pack_error.h"
#include "platform/host_text.h"

namespace bldosrt {
namespace {

constexpr std::size_t kMaxStoredName = kMaxString;  // the run reads at most 255 characters of a name
constexpr std::string_view kProgramName = "progs.dat";

std::string DosNameOf(const std::string& name, const std::string& source) {
  const std::optional<std::string> dos = HostNameToDos(name);
  if (!dos) throw PackInputError(source, 0, "the name " + name + " has characters that code page 437 lacks");
  return *dos;
}

// Only the part before the first dot counts, without trailing blanks: "NUL .txt" becomes "nul" and
// matches.
bool IsDeviceComponent(std::string_view component) {
  static constexpr std::array<std::string_view, 6> kDevices = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  std::string base = LowerCased(component.substr(0, component.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (std::string_view device : kDevices) {
    if (base == device) return true;
  }
  // Of the numbered ports, "com1" to "com9" and "lpt1" to "lpt9" match; "com0" and "com10" pass.
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) && base[3] >= '1' && base[3] <= '9';
}

}  // namespace

bool HoldsDeviceName(const std::string& name) {
  std::size_t start = 0;
  // After the last component, start becomes size + 1 and ends the loop. With "a/", start equals
  // the size once, which substr allows, and the empty component matches nothing.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (IsDeviceComponent(std::string_view(name).substr(start, end - start))) return true;
    start = end + 1;
  }
  return false;
}

std::string CheckedMapName(const std::string& stem, const std::string& source) {
  if (stem.empty() || stem.size() > kMapNameSize) {
    throw PackInputError(source, 0, "the map name " + stem + " is not 1 to 8 characters long");
  }
  if (!IsSafeMapName(stem)) {
    throw PackInputError(source, 0, "the map name " + stem + " may hold only letters, digits, \"_\", \"-\" and \".\", and begin with no \"-\"");
  }
  return stem;
}

FileDefinitionName CheckedFileName(const std::string& name, const std::string& source) {
  FileDefinitionName file;
  file.stored = DosNameOf(name, source);
  const std::string& stored = file.stored;
  // The limit applies to the converted text, at one byte a character, not to the host's spelling.
  if (stored.size() > kMaxStoredName) throw PackInputError(source, 0, "the name " + name + " is over 255 characters");
  if (!InsideWorkDir(stored) || HoldsDeviceName(stored)) {
    throw PackInputError(source, 0, "the name " + name +
                                        " would leave the working directory or name a device (absolute, a drive, \"..\", CON, NUL, ...)");
  }
  // The comparison is made at the start of the whole name, so "progs.dat12" passes "12" on as its
  // impulse text, while "sub/progs.dat" stays a plain file.
  if (stored.size() >= kProgramName.size() && SameText(std::string_view(stored).substr(0, kProgramName.size()), kProgramName)) {
    const FirstImpulseName first = FirstImpulseFromName(std::string_view(stored).substr(kProgramName.size()));
    if (first.out_of_range) {
      throw PackInputError(source, 0, "the first impulse " + first.number + " is not one that Quake sends (1 to 255)");
    }
    file.is_program = true;
    file.first_impulse = first.impulse;
  }
  const std::size_t separator = stored.find_last_of("/\\");
  std::string leaf = separator == std::string::npos ? stored : stored.substr(separator + 1);
  // The cut is at the first dot, so "maps/a.b.c" gives "a"; a leading dot is no cut, and ".cfg"
  // stays whole.
  if (const std::size_t dot = leaf.find('.'); dot != std::string::npos && dot > 0) leaf.resize(dot);
  if (leaf.empty()) throw PackInputError(source, 0, "the name " + name + " names no file");
  file.entry_name = Cut(leaf, kEntryNameSize);
  return file;
}

std::string CheckedLinkName(const std::string& name) {
  std::string dos = DosNameOf(name, "--link " + name);
  // A name that is only ".blx" is kept, since cutting it would leave nothing. The length is
  // checked after the cut, so the suffix does not count towards it.
  if (dos.size() > 4 && SameText(std::string_view(dos).substr(dos.size() - 4), ".blx")) dos.resize(dos.size() - 4);
  if (dos.empty() || dos.find_first_of("/\\:") != std::string::npos || dos.size() > kMaxStoredName) {
    throw PackInputError("--link " + name, 0, "a linked package is named without directory, beside the package");
  }
  return dos;
}

}  // namespace bldosrt
