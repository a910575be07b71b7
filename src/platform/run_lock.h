#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace bldosrt {

// Kernel locks that keep two runs out of each other's directories. A lock is held from Take until
// the RunLocks object goes, or the process ends however it ends: the kernel drops it with the
// process, so a run that was killed never blocks the next one.
class RunLocks {
 public:
  RunLocks() = default;
  RunLocks(const RunLocks&) = delete;
  RunLocks& operator=(const RunLocks&) = delete;
  ~RunLocks();

  // Locks the directory of that DOS name without waiting. False when another process holds its
  // lock. A directory already locked here counts as taken, so one run never shuts itself out; a
  // directory that cannot be opened cannot be shared either, and counts as taken too.
  bool Take(std::string_view dos_directory);

 private:
  std::vector<std::intptr_t> held_;  // descriptors, or handles, by the system
};

}  // namespace bldosrt
