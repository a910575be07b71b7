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
  //
  // A driver that starts the run-time holds these locks over the whole play, the map tools and
  // the engine included: it keeps a descriptor of each directory open and locked, and this
  // process inherits it. Such a lock is taken over through that descriptor, not refused.
  bool Take(std::string_view dos_directory);

 private:
  std::vector<std::intptr_t> held_;  // descriptors, or handles, by the system
};

// Locks the directory open on a descriptor this process inherited, without waiting, for a driver
// script that keeps the descriptor open for its whole run: the lock belongs to the open directory,
// so it outlasts this process and ends when the driver closes the descriptor or ends. False when
// another run holds it, or the descriptor is no open directory (or the system has no such locks).
bool LockInheritedDirectory(int descriptor);

}  // namespace bldosrt
