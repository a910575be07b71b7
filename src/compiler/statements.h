#pragma once

#include <cstdint>
#include <string>

#include "compiler/compiler_context.h"

namespace bldosrt {

// "=" [ "[" FRAME "," NAME "]" ] statement
// Defines the body of the function whose definition `def` the declaration made or found for
// `name` (as the declaration writes it); the "=" has been stepped over. A function that replaces
// another keeps the old one callable as "inherited" and renames it "inherited_" + name.
void DefineFunction(CompilerContext& context, const DefRecord& def, const TypeSpec& spec, NameTable& table,
                    const std::string& name);

// statement: "{" { statement } "}" | IF ... | WHILE ... | DO ... | RETURN ... | LOCAL ... | ";" |
//            expression
// Returns the global words that the LOCAL declarations of a block declared.
std::uint16_t ParseStatement(CompilerContext& context);

}  // namespace bldosrt
