#pragma once

#include <cstdint>
#include <vector>

namespace bldosrt {

// One key event of the Windows console as its fields come: the virtual key, the set-1 scan
// code, the character typed (UTF-16, 0 for none) and the state of the control keys.
struct ConsoleKey {
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;
  char16_t character = 0;
  std::uint32_t control_state = 0;
  std::uint16_t repeat_count = 1;
};

// The DOS key codes that a key press gives (platform/terminal.h): a character as its code page
// 437 byte, an extended key as 0 and its scan code, a key held with Alt as 0 and the code DOS
// gives it; nothing for a key that DOS gives no code for (a lone Shift, Ctrl-Space, ...). A
// repeated key gives its codes once per repetition. Only the Windows build has it.
std::vector<int> DosKeysOf(const ConsoleKey& key);

}  // namespace bldosrt
