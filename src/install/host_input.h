#pragma once

#include <string>
#include <string_view>

#include "screen/message_log.h"

namespace bldosrt {

// Text that the player wrote on Linux (a command-line argument, a line of BL.BAT) in code page
// 437, as platform/host_text.h takes it: UTF-8 converted, anything else as code page 437 bytes. A
// character that code page 437 lacks is a fatal error, "Character U+XXXX is not in code page 437
// : " + the text with "?" in its place.
std::string DosTextOrFatal(Console& console, std::string_view host_text);

// A directory of the player's system (a BL.BAT setting, HOME) as the run-time keeps it: any host
// path is accepted. Its code page 437 form where it has one; a name with characters that code
// page 437 lacks stays host bytes (platform/host_text.h); bytes that are no UTF-8 name the
// directory they name as they stand, else are read as code page 437. One trailing "/" goes.
std::string HostDirectoryName(std::string_view host_directory);

}  // namespace bldosrt
