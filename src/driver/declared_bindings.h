#pragma once

#include <string>
#include <vector>

#include "package/patch_record.h"
#include "screen/message_log.h"

namespace bldosrt {

// A key binding that a patch declares with BIND: the key, the text that the key-binding editor
// shows for it, and what the key runs: a console command, or a patch function (which the
// compiler gives an impulse number).
struct DeclaredBinding {
  std::string key;
  std::string text;
  std::string command;   // empty when a function is bound
  std::string function;  // empty when a command is bound
};

// The BIND items of the patches, in the order the compiler meets them, read by the compiler's own
// lexer without compiling anything (so no program of Quake's is needed). A patch that the lexer
// refuses, or a BIND item that breaks its grammar, ends through CompileError as the compilation
// would.
std::vector<DeclaredBinding> DeclaredBindings(Console& console, PatchList& patches);

}  // namespace bldosrt
