// POSIX: termios.
#include "platform/terminal_modes.h"

#include <termios.h>

namespace bldosrt {
namespace {

template <typename Change>
void ChangeModes(int descriptor, Change change) {
  termios modes{};
  if (tcgetattr(descriptor, &modes) != 0) return;
  change(modes);
  tcsetattr(descriptor, TCSANOW, &modes);
}

}  // namespace

void TurnOffFlowControl(int descriptor) {
  ChangeModes(descriptor, [](termios& modes) { modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF); });
}

void SetControlKeysAsKeys(int descriptor, bool as_keys) {
  // ISIG: Ctrl+C, Ctrl+\ and Ctrl+Z send signals; IEXTEN: Ctrl+V quotes the next key.
  ChangeModes(descriptor, [&](termios& modes) {
    const auto driver_keys = static_cast<tcflag_t>(ISIG | IEXTEN);
    if (as_keys) {
      modes.c_lflag &= ~driver_keys;
    } else {
      modes.c_lflag |= driver_keys;
    }
  });
}

}  // namespace bldosrt
