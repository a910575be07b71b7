#pragma once

namespace bldosrt {

// Settings of the terminal driver for the terminal of that descriptor. Each leaves the other
// settings as they are.

// Flow control off: Ctrl+S and Ctrl+Q reach the program as keys instead of stopping and starting
// the output.
void TurnOffFlowControl(int descriptor);

// With `as_keys`, the keys that the terminal driver acts on itself (Ctrl+C, Ctrl+\, Ctrl+Z and
// Ctrl+V among them) reach the program as keys; without, the driver acts on them again.
void SetControlKeysAsKeys(int descriptor, bool as_keys);

}  // namespace bldosrt
