#pragma once

#include <string>
#include <vector>

#include "screen/message_log.h"

namespace bldosrt {

// Lets the player change the keys of the bindings that the patches ask for, then writes the
// console configuration at `cfg_path` (BrlkExec.cfg) and empties the list. With at least one
// BindingTriple the log is replaced by the table of bindings, which stays in it; with none the
// log stays as it was and only the plain lines are written. Returns when the player launches;
// Esc ends the run with " /stop" and writes nothing.
void EditKeyBindings(Console& console, std::vector<std::string>& binding_list, const std::string& cfg_path);

}  // namespace bldosrt
