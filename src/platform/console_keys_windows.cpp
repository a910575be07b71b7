#include "platform/console_keys.h"

#include "platform/cp437.h"
#include "platform/terminal.h"
#include "platform/win_host.h"

namespace bldosrt {
namespace {

// The DOS scan code of an extended key by its virtual key, or 0.
int ExtendedScanCode(std::uint16_t virtual_key) {
  switch (virtual_key) {
    case VK_HOME: return dos_key::kHome;
    case VK_UP: return dos_key::kUp;
    case VK_PRIOR: return dos_key::kPgUp;
    case VK_LEFT: return dos_key::kLeft;
    case VK_RIGHT: return dos_key::kRight;
    case VK_END: return dos_key::kEnd;
    case VK_DOWN: return dos_key::kDown;
    case VK_NEXT: return dos_key::kPgDn;
    case VK_INSERT: return dos_key::kIns;
    case VK_DELETE: return dos_key::kDel;
    case VK_F11: return dos_key::kF11;
    case VK_F12: return dos_key::kF12;
    default: break;
  }
  if (virtual_key >= VK_F1 && virtual_key <= VK_F10) return dos_key::kF1 + (virtual_key - VK_F1);
  return 0;
}

// The DOS key of a key that types a control character, by its virtual key, or 0.
int PlainKeyOf(std::uint16_t virtual_key) {
  switch (virtual_key) {
    case VK_ESCAPE: return dos_key::kEsc;
    case VK_RETURN: return dos_key::kEnter;
    case VK_BACK: return dos_key::kBackspace;
    case VK_TAB: return dos_key::kTab;
    default: return 0;
  }
}

// The code DOS gives a key held with Alt, from its set-1 scan code, or 0 for a key that DOS gives
// no code for.
int AltScanCode(std::uint16_t virtual_key, std::uint16_t scan_code) {
  if (virtual_key >= VK_F1 && virtual_key <= VK_F10) return 104 + (virtual_key - VK_F1);
  if (virtual_key == VK_F11) return 139;
  if (virtual_key == VK_F12) return 140;
  if (scan_code >= 2 && scan_code <= 13) return 120 + (scan_code - 2);  // the digit row
  if (scan_code == 1 || scan_code == 14 || scan_code == 28) return scan_code;  // Esc, Backspace, Enter
  // The letter rows give their position.
  const bool letter_row = (scan_code >= 16 && scan_code <= 27) || (scan_code >= 30 && scan_code <= 41) ||
                          (scan_code >= 43 && scan_code <= 53);
  return letter_row ? scan_code : 0;
}

void AddKeyOnce(const ConsoleKey& key, std::vector<int>& keys) {
  const bool alt = (key.control_state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (key.control_state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  // AltGr reports Ctrl and Alt together and types a character.
  const int extended = alt && !ctrl ? AltScanCode(key.virtual_key, key.scan_code) : ExtendedScanCode(key.virtual_key);
  if (extended != 0) {
    keys.push_back(dos_key::kExtended);
    keys.push_back(extended);
    return;
  }
  if (alt && !ctrl) return;
  // Some consoles give these keys by their virtual key alone, without a character.
  if (key.character == 0) {
    const int plain = PlainKeyOf(key.virtual_key);
    if (plain != 0) keys.push_back(plain);
    // A NUL (Ctrl-Space) would read as the start of an extended key and swallow the next key.
    return;
  }
  if (key.character < 128) {
    keys.push_back(key.character == '\n' ? dos_key::kEnter : key.character);
    return;
  }
  const int dos = UnicodeToCp437(static_cast<char32_t>(key.character));
  if (dos >= 0) keys.push_back(dos);
}

}  // namespace

std::vector<int> DosKeysOf(const ConsoleKey& key) {
  std::vector<int> keys;
  for (int repeat = 0; repeat < (key.repeat_count > 0 ? key.repeat_count : 1); ++repeat) AddKeyOnce(key, keys);
  return keys;
}

}  // namespace bldosrt
