#pragma once

#include <array>
#include <string_view>

namespace bldosrt {

// Quake's names of the keys, indexed by the keyboard's set-1 make code; an empty name where the
// code has none. The name of code 1 ("Esc") is never assigned to a binding.
extern const std::array<std::string_view, 128> KeyNameTable;

// The name of the key with this make code, or an empty name for a code outside the table or
// without a name.
std::string_view KeyName(int make_code);

}  // namespace bldosrt
