#pragma once

#include <string>
#include <string_view>

#include "compiler/compiler_context.h"

namespace bldosrt {

// The key of a BIND as the BindingList holds it: the patch's text, except ";", which Quake's
// console would take for the end of the bind command: it becomes SEMICOLON, Quake's name of the
// key, as the key-binding editor names the key when it is pressed.
std::string BoundKeyName(std::string_view patch_key);

// BIND STRING "," STRING "," ( STRING | NAME )
// Appends a key binding (the key, the description, the command) to the BindingList; a function
// name gets an impulse number that the generated dispatcher turns into a call of it.
void ParseBind(CompilerContext& context);

// AUTOEXEC ITEM { "," ITEM }  where ITEM is STRING or NAME
// Appends one console line made of the items; each function gets an impulse number.
void ParseAutoexec(CompilerContext& context);

}  // namespace bldosrt
