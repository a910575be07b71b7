#pragma once

#include <array>
#include <string_view>

namespace bldosrt {

// Quake's names of the keys, indexed by the keyboard's set-1 make code, as Quake's bind command
// reads them back from BrlkExec.cfg; an empty name where the code has none. The name of code 1
// ("Esc") is never assigned to a binding. The ";" key is SEMICOLON, since a bare ";" would end
// the command; the key left of "1" is Quake's console key, which no binding can take, so it has
// no name.
extern const std::array<std::string_view, 128> KeyNameTable;

// The name of the key with this make code, or an empty name for a code outside the table or
// without a name.
std::string_view KeyName(int make_code);

}  // namespace bldosrt
