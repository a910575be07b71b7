#pragma once

#include <string>
#include <vector>

#include "screen/key_choices.h"
#include "screen/message_log.h"

namespace bldosrt {

// Lets the player change the keys of the bindings that the patches ask for, then writes the
// console configuration at `cfg_path` (BrlkExec.cfg) and empties the list. With at least one
// BindingTriple the log is replaced by the table of bindings, which stays in it; with none the
// log stays as it was and only the plain lines are written. Returns when the player launches;
// Esc ends the run with " /stop" and writes nothing.
// The rows start from the keys that the player chose the last time for the same bindings of the
// package, kept in `choices`; a new package, or one whose bindings changed, starts from the keys
// that its patches give. Launching keeps the rows' keys there for the next run.
void EditKeyBindings(Console& console, std::vector<std::string>& binding_list, const std::string& cfg_path,
                     const KeyChoicePlace& choices = {});

}  // namespace bldosrt
