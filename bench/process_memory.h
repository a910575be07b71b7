#pragma once

namespace bldosrt::bench {

// A field of /proc/self/status in kB (VmRSS, VmHWM, ...), or -1 when it is not there.
long StatusKilobytes(const char* field);
// Restarts the kernel's count of peak resident memory from the current value.
void ResetPeakMemory();

}  // namespace bldosrt::bench
