#pragma once

#include "compiler/compiler_context.h"

namespace bldosrt {

// BIND STRING "," STRING "," ( STRING | NAME )
// Appends a key binding (the key, the description, the command) to the BindingList; a function
// name gets an impulse number that the generated dispatcher turns into a call of it.
void ParseBind(CompilerContext& context);

// AUTOEXEC ITEM { "," ITEM }  where ITEM is STRING or NAME
// Appends one console line made of the items; each function gets an impulse number.
void ParseAutoexec(CompilerContext& context);

}  // namespace bldosrt
