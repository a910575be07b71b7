/*
 * Reads and resets this process's memory figures through Linux's /proc/self.
 */
#include "process_memory.h"

#include <fstream>
#include <string>

namespace bldosrt::bench {

long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  long value = 0;
  while (status >> name) {
    // Whole words are compared, so `field` must include its colon.
    if (name == field) {
      status >> value;
      return value;
    }
  }
  return -1;
}

void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace bldosrt::bench
