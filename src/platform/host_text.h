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

// "U+00E9": how a message names a character that code page 437 lacks.
std::string CharacterCode(char32_t character);

}  // namespace bldosrt
