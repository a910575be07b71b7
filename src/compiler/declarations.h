#pragma once

#include <cstdint>

#include "compiler/compiler_context.h"

namespace bldosrt {

// Appends a global definition of `type` for the name, at GlobalCount, and enters it in the
// table; the caller appends the initial value and advances GlobalCount.
DefRecord AddGlobalDef(CompilerContext& context, std::uint8_t type, std::string_view name, NameTable& table);

// TYPE [ "(" [ PARAM { "," PARAM } ] ")" ]  where PARAM is TYPE [ "(" ")" ] NAME
void ParseTypeSpec(CompilerContext& context, TypeSpec& spec);

// NAME [ "=" INIT ] | NAME { "," NAME }
// Declares the names that follow a type into the table and returns the global words they take.
// With the global table a function type followed by "=" is a function definition.
std::uint16_t DeclareNames(CompilerContext& context, const TypeSpec& spec, NameTable& table);

// "." TYPE [ "(" [ TYPE ANY { "," TYPE ANY } ] ")" ] NAME { "," NAME }
void DeclareFields(CompilerContext& context);

// "$" NAME rest-of-line; "$frame" names the animation frames of the patch.
void ParseDirective(CompilerContext& context);

// The frame number of the name that the current token is, in the patch's frame list; error 4113
// when the token is no name or the list does not hold it.
std::size_t CurrentFrameNumber(const CompilerContext& context);

}  // namespace bldosrt
