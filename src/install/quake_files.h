#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/streams.h"
#include "screen/message_log.h"

namespace bldosrt {

// A file of Quake's data by its Quake name ("progs.dat", "maps/e1m1.bsp"): first inside the PAK
// archives of ID1, in the order of QuakeArchives, then as a plain file there. The stream stands
// at the file's first byte; inside an archive it does not stop at the file's end. "Quake file
// not found : " + name is fatal.
std::unique_ptr<ReadStream> FindQuakeFile(Console& console, std::string_view quake_directory, std::string_view name);

// The same lookup for callers without a screen: none when the name is found nowhere.
std::unique_ptr<ReadStream> OpenQuakeFile(std::string_view quake_directory, std::string_view name);

// Where the same lookup finds a file: the host path of the archive or plain file that holds it,
// and the position of the file's first byte there. For a caller that reads many parts of one file
// through the run and opens it again by this path each time, instead of searching ID1 again.
struct QuakeFileLocation {
  std::string host_path;
  std::int64_t offset = 0;
};
std::optional<QuakeFileLocation> LocateQuakeFile(std::string_view quake_directory, std::string_view name);

// The stream on the archive `pak` (a host path, as QuakeArchives gives it) standing at the data of
// `name`, or none when the archive lacks it (or is no archive).
std::unique_ptr<ReadStream> FindInPak(std::string_view pak, std::string_view name);

// The PAK archives of ID1, the regular files among the listed "*.PAK" entries, in the order in
// which the lookup tries them: PAKn.PAK by its number n (pak0.pak before pak1.pak before
// pak10.pak, letter case ignored), then any other archives in the order of their names. Each is
// the host path of the listed entry: a listed name is opened as the host lists it, never read as
// a DOS name again.
std::vector<std::string> QuakeArchives(std::string_view quake_directory);

// The names of an archive's directory (`pak` a host path, as QuakeArchives gives it) in directory
// order, as far as the lookup looks at them; none when it is no archive.
std::vector<std::string> PakFileNames(std::string_view pak);

}  // namespace bldosrt
