#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bldosrt {

// Code page 437 inside, UTF-8 outside. Every name and text inside the run-time is code page 437;
// the host's file names, the command line and the batch files that the player edits are UTF-8.
// Characters 0-127 are ASCII on both sides, 128-255 are their Unicode equivalents. The
// conversions happen where the host begins (host paths, listings, the command line, BL.BAT), and
// only there: file contents are never converted.

// Code page 437 text or a DOS name as host text: 128-255 become their UTF-8 characters.
std::string DosToHostText(std::string_view dos);

// Host text taken into code page 437: valid UTF-8 character by character (a character outside
// code page 437 stands as "?" and the first such one is named in `outside`); anything that is no
// valid UTF-8 as code page 437 bytes, as it stands.
struct DosText {
  std::string text;
  std::optional<char32_t> outside;
};
DosText HostTextToDos(std::string_view host);

// A host name in code page 437 when it has that form (valid UTF-8, every character in code page
// 437), else none: such a name is handled as itself.
std::optional<std::string> HostNameToDos(std::string_view host);

// At most `limit` characters of host text: code points of valid UTF-8, else bytes.
std::string CutHostText(std::string_view host, std::size_t limit);

// A directory of the player's system (the Quake directory, the tool directory) may have a name
// that code page 437 cannot hold (/home/paweł/quake). Such a directory stays host bytes inside
// the system: its DOS name holds the host path between two kHostPartMark characters, in front of
// whatever DOS name follows it ("\BrlkExec\maps"). No other DOS name holds the mark: a 0 byte
// ends every name of the formats and cannot be typed. DosToHostText and the platform's host paths
// take the part as it stands; ShownText shows it.
inline constexpr char kHostPartMark = '\0';

// The DOS name of a host directory: its code page 437 form when it has one (as HostNameToDos
// gives it), else the host path as a marked part.
std::string HostDirectoryAsDos(std::string_view host_directory);

// Where a DOS text begins with a marked host part: its length with both marks, else 0.
std::size_t HostPartLength(std::string_view dos);

// A DOS text as the screen shows it: a marked host part in code page 437, with "?" for each
// character that code page 437 lacks.
std::string ShownText(std::string_view dos);

// "U+00E9": how a message names a character that code page 437 lacks.
std::string CharacterCode(char32_t character);

}  // namespace bldosrt
