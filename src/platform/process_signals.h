#pragma once

namespace bldosrt {

// A write past the file-size limit (ulimit -f) fails with an error from then on, which the run
// handles as it handles a full disk, instead of the kernel's signal ending the program on the
// spot with no report and the terminal as the signal left it.
void IgnoreFileSizeLimitSignal();

}  // namespace bldosrt
