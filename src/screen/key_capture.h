#pragma once

#include "platform/terminal.h"

namespace bldosrt {

// Set-1 make codes that the key capture gives for keys with a meaning of their own.
namespace make_code {
inline constexpr int kNone = 0;
inline constexpr int kEsc = 1;
inline constexpr int kCtrl = 29;
inline constexpr int kConsole = 41;  // the key left of "1": Quake's console key
}  // namespace make_code

// The make code of the key that typed this DOS character, or 0 when no key is known for it.
// Letters, digits and punctuation give their key whether Shift was held or not (Quake binds
// keys, not characters); a control character gives Ctrl, the first key of the combination.
int MakeCodeOfCharacter(int character);
// The make code of the key behind an extended key's scan code (F1 to F12, the cursor block), or 0.
int MakeCodeOfExtendedKey(int scan_code);

// Waits for the next key that the player presses and returns its make code; Esc gives 1, also
// when it was among the keys that were already waiting.
//
// The keyboard controller is out of reach, so the key is the terminal's own make code of it where
// the terminal knows keys by their scan codes (the Windows console: Shift, Ctrl and Alt
// included). Elsewhere a terminal reports no releases and no lone modifier keys, and the key is
// taken from the DOS key that the terminal delivers. What
// was typed before the capture began (key repeat of the Enter that opened it, type-ahead) is
// dropped, an Esc among it ending the capture at once; what follows the captured key in the
// same burst (the rest of a key sequence) is dropped too. While it waits, the keys that the
// terminal acts on itself (Ctrl+C, Ctrl+\, Ctrl+Z) come as keys: they give Ctrl.
int CaptureMakeCode(Crt& crt);

}  // namespace bldosrt
