// Windows: no signal comes at a file-size limit; a write past one fails with its error.
#include "platform/process_signals.h"

namespace bldosrt {

void IgnoreFileSizeLimitSignal() {}

}  // namespace bldosrt
