// POSIX: SIGXFSZ ignored, so that write() fails with EFBIG.
#include "platform/process_signals.h"

#include <signal.h>

namespace bldosrt {

void IgnoreFileSizeLimitSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace bldosrt
